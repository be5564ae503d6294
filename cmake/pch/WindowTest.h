// Precompiled for the test programs that open windows or draw
// (vantrel_use_wx): the window library header and GoogleTest.
#pragma once

#include "WindowLibrary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
