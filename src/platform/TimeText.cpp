/*
 * Formats a time through strftime in local time; a time that localtime_r cannot convert gives an
 * empty string.
 */
#include "platform/TimeText.h"

#include <ctime>
#include <string_view>

std::string FormatFileTime(std::int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    char weekday[64];
    char dateAndTime[256];
    const size_t w = std::strftime(weekday, sizeof weekday, "%a", &local);
    const size_t n = std::strftime(dateAndTime, sizeof dateAndTime, "%c", &local);
    const std::string_view day(weekday, w);
    const std::string_view rest(dateAndTime, n);
    // With "Tue" as weekday and a text starting "Tue Mar", the text is returned alone.
    if (!day.empty() && rest.substr(0, day.size()) == day)
        return std::string(rest);
    return std::string(day) + " " + std::string(rest);
}
