#include "engine/RequiredLiteral.h"

#include <array>
#include <cstdint>

namespace {

// The bytes of the simple escapes that stand for one control character; "\b"
// is a backspace only inside a class.
struct EscapedByte {
    char letter;
    unsigned char value;
};
constexpr std::array<EscapedByte, 5> kEscapedBytes = {
    {{'t', '\t'}, {'r', '\r'}, {'f', '\f'}, {'e', 0x1B}, {'a', 0x07}}};

// The POSIX classes that hold no line feed (and no character that folds to one).
constexpr std::array<std::string_view, 11> kPosixClasses = {"alpha",  "digit", "alnum", "upper", "lower", "punct",
                                                            "xdigit", "word",  "blank", "graph", "print"};

bool IsAsciiAlnum(unsigned char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

int EscapedValue(unsigned char letter)
{
    for (const EscapedByte& e : kEscapedBytes)
        if (static_cast<unsigned char>(e.letter) == letter)
            return e.value;
    return -1;
}

// One reading of a pattern's text, item by item, keeping the longest run of
// plain characters at its top level. Any item in doubt stops the reading.
class CLiteralReader {
public:
    CLiteralReader(std::string_view text, const CRegexProgram::Flags& flags) : m_text(text), m_flags(flags) {}

    // The longest run, or nothing when the pattern is refused.
    [[nodiscard]] std::optional<std::string> Read()
    {
        while (m_at < m_text.size())
            if (!(m_flags.literal ? Character() : Item()))
                return std::nullopt;
        EndRun();
        if (m_depth != 0 || m_best.empty())
            return std::nullopt;
        return m_best;
    }

private:
    [[nodiscard]] unsigned char At(size_t i) const
    {
        return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0;
    }

    bool Item()
    {
        switch (At(m_at)) {
        case '\\':
            return Escape();
        case '[':
            EndRun();
            return Class();
        case '(':
            return Open();
        case ')':
            EndRun();
            ++m_at;
            return --m_depth >= 0;
        case '|':
            ++m_at;
            return m_depth > 0; // at the top no run is sure to be in a match
        case '*':
        case '+':
        case '?':
            ++m_at;
            Quantified();
            return true;
        case '{':
            return Count();
        case '.': // matches no line feed: the pattern is compiled without (?s)
        case '^':
        case '$':
        case '}':
            EndRun();
            ++m_at;
            return true;
        default:
            return Character();
        }
    }

    // A plain character, whole in UTF-8: a part of the run when it matches
    // only bytes the search can find as they are or folded in ASCII.
    bool Character()
    {
        const unsigned char lead = At(m_at);
        if (lead == '\n')
            return false;
        const size_t size = !m_flags.utf8 || lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (m_at + size > m_text.size())
            return false;
        const bool folds = m_flags.ignoreCase && (lead >= 0x80 || (m_flags.utf8 && IsUnicodeFolded(lead)));
        if (folds)
            EndRun();
        else
            Append(m_text.substr(m_at, size));
        m_at += size;
        return true;
    }

    // Letters that Unicode folds from characters outside ASCII too.
    static bool IsUnicodeFolded(unsigned char ch) { return ch == 'k' || ch == 'K' || ch == 's' || ch == 'S'; }

    bool Escape()
    {
        const unsigned char e = At(m_at + 1);
        m_at += 2;
        if (m_at > m_text.size() || e == '\n' || e >= 0x80)
            return false;
        if (!IsAsciiAlnum(e)) {
            Append(std::string(1, static_cast<char>(e)));
            return true;
        }
        if (const int value = EscapedValue(e); value >= 0) {
            Append(std::string(1, static_cast<char>(value)));
            return true;
        }
        EndRun();
        return e == 'd' || e == 'w' || e == 'b' || e == 'B';
    }

    // "(" or "(?:" only: every other group changes what the pattern means.
    bool Open()
    {
        EndRun();
        if (At(m_at + 1) == '*')
            return false;
        if (At(m_at + 1) == '?') {
            if (At(m_at + 2) != ':')
                return false;
            m_at += 2;
        }
        ++m_at;
        ++m_depth;
        return true;
    }

    // "{n}", "{n,}", "{n,m}" (and what merely looks like one, which only
    // costs the run a character); any other "{" is refused.
    bool Count()
    {
        size_t i = m_at + 1;
        while (i < m_text.size() && (IsDigit(At(i)) || At(i) == ',' || At(i) == ' '))
            ++i;
        if (i == m_at + 1 || At(i) != '}')
            return false;
        m_at = i + 1;
        Quantified();
        return true;
    }

    static bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

    // A class without "^" whose members and ranges hold no line feed.
    bool Class()
    {
        ++m_at;
        if (At(m_at) == '^')
            return false;
        for (bool first = true;; first = false) {
            if (m_at >= m_text.size())
                return false;
            if (At(m_at) == ']' && !first) {
                ++m_at;
                return true;
            }
            int low = 0;
            if (!ClassMember(low))
                return false;
            if (low >= 0 && At(m_at) == '-' && m_at + 1 < m_text.size() && At(m_at + 1) != ']') {
                ++m_at;
                int high = 0;
                if (!ClassMember(high) || high < 0 || (low <= '\n' && high >= '\n'))
                    return false;
            }
        }
    }

    // One member of a class: its character's value, or -1 for a set of them.
    bool ClassMember(int& value)
    {
        const unsigned char ch = At(m_at);
        if (ch == '\n')
            return false;
        if (ch == '[' && (At(m_at + 1) == ':' || At(m_at + 1) == '.' || At(m_at + 1) == '='))
            return PosixClass(value);
        if (ch == '\\') {
            const unsigned char e = At(m_at + 1);
            m_at += 2;
            value = !IsAsciiAlnum(e) ? e : e == 'b' ? 0x08 : EscapedValue(e);
            if (e == 'd' || e == 'w' || e == 'h')
                value = -1;
            else if (value < 0 || e == '\n' || e >= 0x80 || m_at > m_text.size())
                return false;
            return true;
        }
        value = ch;
        size_t size = 1;
        if (m_flags.utf8 && ch >= 0x80) {
            size = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : 2;
            value = ch & (0x7F >> size);
            for (size_t k = 1; k < size; ++k)
                value = value << 6 | (At(m_at + k) & 0x3F);
        }
        m_at += size;
        return m_at <= m_text.size();
    }

    bool PosixClass(int& value)
    {
        if (At(m_at + 1) != ':')
            return false;
        const size_t close = m_text.find(":]", m_at + 2);
        if (close == std::string_view::npos)
            return false;
        const std::string_view name = m_text.substr(m_at + 2, close - m_at - 2);
        m_at = close + 2;
        value = -1;
        for (std::string_view known : kPosixClasses)
            if (name == known)
                return true;
        return false;
    }

    // A quantifier after a plain character takes it out of the run.
    void Quantified()
    {
        m_run.resize(m_run.size() - m_lastSize);
        EndRun();
    }

    void Append(const std::string_view bytes)
    {
        if (m_depth > 0)
            return;
        m_run += bytes;
        m_lastSize = bytes.size();
    }

    void EndRun()
    {
        if (m_run.size() > m_best.size())
            m_best = m_run;
        m_run.clear();
        m_lastSize = 0;
    }

    std::string_view m_text;
    CRegexProgram::Flags m_flags;
    size_t m_at = 0;
    int m_depth = 0;
    std::string m_run;
    size_t m_lastSize = 0; // of the run's last character
    std::string m_best;
};

} // namespace

std::optional<std::string> FindRequiredLiteral(std::string_view text, const CRegexProgram::Flags& flags)
{
    return CLiteralReader(text, flags).Read();
}
