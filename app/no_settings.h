// Qt's own settings kept nowhere: the program reads nothing at start and
// writes nothing at exit, Qt's file dialog included (it would keep its
// folder history and view state in QtProject.conf).
#pragma once

// Points every settings file of Qt, of the user and of the system, in
// every format, at a place where no file can be read or made. Call it once
// the application object exists and before any window is made.
void KeepQtSettingsNowhere();
