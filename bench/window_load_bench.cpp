// Times the window's load command on generated INI files of 1, 10 and 50 MB:
// from the confirmed file to the memo showing its text and the section list
// filled and drawn. Not a test: it asserts nothing and prints a table.
//
// usage: window_load_bench [SCRATCH_DIR]   (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "dizevar_demo_form.h"
#include "preview_text.h"
#include "text_conversion.h"
#include "window_font.h"

namespace {

// An INI file of about `megabytes` MB: sections of `entries` entries each.
QString Generate(const QString& folder, int megabytes, int entries) {
    const QString path = QStringLiteral("%1/gen-%2mb-%3.ini").arg(folder).arg(megabytes).arg(entries);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    QByteArray chunk;
    for (int s = 0; file.size() + chunk.size() < target; ++s) {
        chunk += "[section_" + QByteArray::number(s) + "]\r\n";
        for (int e = 0; e < entries; ++e)
            chunk += "ident_" + QByteArray::number(e) + "=value number " + QByteArray::number(s * 31 + e) + "\r\n";
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return path;
}

struct TTimes {
    double load = 0, read = 0, memo = 0, list = 0, paint = 0;
    double Total() const { return load + read + memo + list + paint; }
};

// The steps of LoadINIClick after the dialog, each timed, then the first
// full paint of the window.
TTimes TimeLoad(const QString& path) {
    TDIZEvarDemoForm form;
    form.show();
    QApplication::processEvents();
    TTimes t;
    QElapsedTimer clock;
    const std::u16string p = ToText(path);

    clock.start();
    form.ZemDIZEvar1->LoadINI(p);
    t.load = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    const QString text = PreviewText(p);
    t.read = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    form.INIPreview->setPlainText(text);
    t.memo = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    form.SectionList->FillFromText(form.ZemDIZEvar1->SectionsToString());
    t.list = double(clock.nsecsElapsed()) / 1e6;

    clock.restart();
    QApplication::processEvents();
    form.repaint();
    t.paint = double(clock.nsecsElapsed()) / 1e6;
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallWindowFont();
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);

    std::printf("%-28s %8s %9s %8s %8s %8s %8s %8s %9s\n", "file", "MB", "sections", "LoadINI", "read", "memo", "list",
                "paint", "total ms");
    for (int entries : {10, 1}) {
        for (int mb : {1, 10, 50}) {
            const QString path = Generate(folder, mb, entries);
            TTimes best;
            for (int run = 0; run < 3; ++run) {
                const TTimes t = TimeLoad(path);
                if (run == 0 || t.Total() < best.Total()) best = t;
            }
            dizevar::TZemDIZEvar store(nullptr);
            store.LoadINI(ToText(path));
            std::printf("%-28s %8.1f %9d %8.1f %8.1f %8.1f %8.1f %8.1f %9.1f\n", qPrintable(QFileInfo(path).fileName()),
                        double(QFileInfo(path).size()) / 1048576.0, store.SectionCount(), best.load, best.read,
                        best.memo, best.list, best.paint, best.Total());
            std::fflush(stdout);
            QFile::remove(path);
        }
    }
    return 0;
}
