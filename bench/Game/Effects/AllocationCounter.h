// Every allocation of the effects benchmark program goes through a counting
// operator new; a benchmark reads the count around the code it measures.
#pragma once

#include <cstdint>

int64_t GetAllocationCount();
