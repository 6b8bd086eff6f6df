#pragma once
// Runs a block with the process's zone set to another one (the TZ variable),
// so that a test shows a zone's daylight-saving gap whatever zone the run has.

#include <QByteArray>
#include <cstdlib>
#include <ctime>

namespace orb::test {

// The days Brazil's clocks jumped forward at midnight: that local midnight
// does not exist in America/Sao_Paulo.
struct GapDay {
    int year, month, day;
};
inline constexpr GapDay kSaoPauloGapDays[] = {
    {2013, 10, 20}, {2014, 10, 19}, {2015, 10, 18}, {2016, 10, 16}, {2017, 10, 15}, {2018, 11, 4},
};

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char *zone)
    {
        const char *old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had)
            m_old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            ::setenv("TZ", m_old.constData(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone &) = delete;
    ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

private:
    bool m_had = false;
    QByteArray m_old;
};

} // namespace orb::test
