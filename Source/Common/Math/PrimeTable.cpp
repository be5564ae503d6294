// The prime table, filled by trial division with odd divisors.
#include "Common/Math/PrimeTable.h"

tArray<int> PrimeTable;

namespace
{
// The table never holds fewer primes than this once it is filled.
constexpr int kMinPrimes = 128;

// Odd a is prime when no odd j with 3 <= j < a/3 + 1 divides it (for odd a
// that bound lies above every factor that matters).
bool IsOddPrime(int a)
{
    for (int j = 3; j < a / 3 + 1; j += 2)
        if (a % j == 0)
            return false;
    return true;
}
} // namespace

void FillPrimeTable(int n)
{
    if (n < kMinPrimes)
        n = kMinPrimes;
    const int oldCount = PrimeTable.count;
    if (oldCount >= n)
        return;
    PrimeTable.SetCount(n);
    int i = oldCount;
    if (i == 0)
        PrimeTable[i++] = 2;
    int candidate = PrimeTable[i - 1] == 2 ? 3 : PrimeTable[i - 1] + 2;
    for (; i < n; candidate += 2)
        if (IsOddPrime(candidate))
            PrimeTable[i++] = candidate;
}
