// Precompiled for every test program (cmake/Vantrel.cmake): the library
// header and GoogleTest, whose headers are the largest a test reads.
#pragma once

#include "Library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
