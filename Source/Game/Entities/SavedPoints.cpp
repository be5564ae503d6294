/*
 * Turns a list of points into text and back for save games. Formatting joins the points with
 * separators, and parsing cuts the text at those separators and hands each piece to ParsePoint.
 * The result is all or nothing: the first bad piece, or one point too many, drops the points read
 * so far and fills the fault.
 */
#include "Game/Entities/SavedPoints.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace
{
constexpr char kPointSeparator = ';';
constexpr char kNumberSeparator = ' ';

void AppendNumber(std::string& text, float value)
{
    char buffer[32];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    text.append(buffer, result.ptr);
}

// One point's three numbers, blanks around them allowed; false when the
// text holds fewer, more, or any that is not a finite number.
bool ParsePoint(std::string_view text, tVec3<float>& point)
{
    float values[3];
    size_t at = 0;
    for (float& value : values)
    {
        at = text.find_first_not_of(kNumberSeparator, at);
        if (at == std::string_view::npos)
            return false;
        const std::from_chars_result result = std::from_chars(text.data() + at, text.data() + text.size(), value);
        if (result.ec != std::errc() || !std::isfinite(value))
            return false;
        at = size_t(result.ptr - text.data());
        // A number must end at a blank or at the end of the text. Without this test "1-2-3" would
        // pass as the three numbers 1, -2 and -3.
        if (at < text.size() && text[at] != kNumberSeparator)
            return false;
    }
    if (text.find_first_not_of(kNumberSeparator, at) != std::string_view::npos)
        return false;
    point = {values[0], values[1], values[2]};
    return true;
}
} // namespace

CString FormatSavedPoints(const std::deque<tVec3<float>>& points)
{
    std::string text;
    for (const tVec3<float>& point : points)
    {
        // Written between points only, because a separator at the end would read back as an empty
        // last point.
        if (!text.empty())
            text += kPointSeparator;
        AppendNumber(text, point.x);
        text += kNumberSeparator;
        AppendNumber(text, point.y);
        text += kNumberSeparator;
        AppendNumber(text, point.z);
    }
    return CString(text.c_str());
}

std::optional<std::deque<tVec3<float>>> ParseSavedPoints(const CString& text, CString& fault)
{
    std::deque<tVec3<float>> points;
    const std::string_view all(text.GetString(), size_t(text.GetLength()));
    // Empty or blank text is a valid list without points; the loop below would refuse it as a
    // broken first point.
    if (all.find_first_not_of(kNumberSeparator) == std::string_view::npos)
        return points;
    // The equal case matters: after "1 2 3;" from equals the size, and the empty piece left there
    // is refused as point 2. Without a closing separator from ends one past the size.
    for (size_t from = 0; from <= all.size();)
    {
        // Tested before the next piece is parsed, so exactly kMaxSavedPoints points still pass.
        if (points.size() == size_t(kMaxSavedPoints))
        {
            fault.Format("more than %d points", kMaxSavedPoints);
            return std::nullopt;
        }
        const size_t end = std::min(all.find(kPointSeparator, from), all.size());
        tVec3<float> point;
        if (!ParsePoint(all.substr(from, end - from), point))
        {
            fault.Format("point %d is not three finite numbers", int(points.size()) + 1);
            return std::nullopt;
        }
        points.push_back(point);
        from = end + 1;
    }
    return points;
}
