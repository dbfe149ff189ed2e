// The DIZEvar demo: one window that loads an INI file into a store and
// browses, reads, writes and looks up its sections and entries.
#include "demo_application.h"
#include "start_up.h"

int main(int argc, char** argv)
{
    TDemoApplication app(argc, argv);
    return RunDemo(app);
}
