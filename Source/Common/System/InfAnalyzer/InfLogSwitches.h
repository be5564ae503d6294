// The log channels' switches, read from inf/program.inf by the .inf reader.
//
// The channels are built during static initialisation, before the reader
// may run; the start-up code calls InstallInfLogSwitches once the program
// proper begins: the reader is plugged into the channels' switch seam and
// every channel reads its switches again.
#pragma once

void InstallInfLogSwitches();
