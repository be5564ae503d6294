// The shared table of the first primes in increasing order, grown on demand.
#pragma once

#include "Common/System/Array.h"

// Empty at start-up; freed at exit with the program's other globals.
extern tArray<int> PrimeTable;

// Makes the table hold at least max(n, 128) primes: 2, 3, 5, 7, ...
void FillPrimeTable(int n);
