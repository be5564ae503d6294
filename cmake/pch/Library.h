// Precompiled for every library and tool (cmake/Vantrel.cmake): the standard
// headers most files read, and the platform layer's string and types, which
// nearly every file uses and which seldom change. A file still includes what
// it uses: this header only saves reading them again.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Framework/String.h"
#include "Platform/Framework/WinTypes.h"
