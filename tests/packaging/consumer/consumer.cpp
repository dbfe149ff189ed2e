// Loads an INI file and prints one value, then loads a file that does not
// exist and prints the error it catches: the store's headers, its library
// and its exceptions all reach a program outside the project. Then doubles
// [window] width through the document, saves, and prints what a new load
// of the file reads.
//   consumer FILE SECTION IDENT MISSING-FILE
// Arguments and values are ASCII.
#include <dizevar/errors.h>
#include <dizevar/ini_document.h>
#include <dizevar/zem_dizevar.h>

#include <iostream>
#include <string>
#include <string_view>

static std::u16string Widen(std::string_view text) { return std::u16string(text.begin(), text.end()); }

static std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: consumer FILE SECTION IDENT MISSING-FILE\n";
        return 2;
    }
    dizevar::TZemDIZEvar ini(nullptr);
    ini.LoadINI(Widen(argv[1]));
    std::cout << Narrow(ini.ReadString(Widen(argv[2]), Widen(argv[3]))) << '\n';
    try {
        ini.LoadINI(Widen(argv[4]));
        std::cout << "no error\n";
    } catch (const dizevar::EFOpenError& e) {
        std::cout << "EFOpenError: " << e.what() << '\n';
    }
    auto doc = dizevar::TIniDocument::Load(argv[1]);
    doc.Set("window", "width", doc.GetOr("window", "width", 0) * 2);
    doc.Save();
    std::cout << dizevar::TIniDocument::Load(argv[1]).Get<int>("window", "width").value_or(-1) << '\n';
    return 0;
}
