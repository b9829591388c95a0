#include "app/PowerSaverApp.h"

// The one application object of the process.
CPowerSaverApp theApp;
