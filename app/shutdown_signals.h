#pragma once
#include <QObject>

namespace tw::app {

// Turns SIGTERM, SIGINT and SIGHUP into a normal close of the window, so the working folders are
// removed as at any close.
// The receiver has a slot closeOnSignal().
void CloseOnTerminationSignals(QObject* receiver);

}  // namespace tw::app
