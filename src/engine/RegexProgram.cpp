/*
 * Wraps PCRE2 for CSearchPattern: compiles a pattern's text once, then runs single searches over a
 * subject the caller has cut from its data. Compile fills one Handles with the code, match data,
 * context and JIT stack, and Find reuses them on each call. Find is const yet writes to those
 * shared buffers, so searches on one program must not overlap. Bad pattern text comes back as a
 * PatternError, while failed allocations and failed matches throw.
 */
#include "engine/RegexProgram.h"

#include "engine/SearchPattern.h"

#include <algorithm>

// Must precede the include of pcre2.h: it maps the generic names to the 8-bit library, so all
// lengths and offsets here are in bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <stdexcept>
#include <string>

#include <pcre2.h>

namespace {

// The JIT's stack: enough for deep nesting of groups, taken once per pattern.
constexpr PCRE2_SIZE kJitStackFirst = 32 << 10;
constexpr PCRE2_SIZE kJitStackMost = 4 << 20;
// The longest UTF-8 character, in bytes.
constexpr std::int64_t kCharBytes = 4;

std::string ErrorText(int code)
{
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
    // The result is negative for an unknown code or a message that does not fit, and the number is
    // then reported instead.
    return n > 0 ? std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n))
                 : "error " + std::to_string(code);
}

} // namespace

struct CRegexProgram::Handles {
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_jit_stack* jitStack = nullptr;
    pcre2_match_context* context = nullptr;
    bool jit = false;

    // The context goes before the stack assigned to it. PCRE2's free functions accept null, so a
    // half-filled Handles can be destroyed after an early return or throw in Compile.
    ~Handles()
    {
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(jitStack);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

// Defined here because unique_ptr needs the complete Handles to delete it.
CRegexProgram::~CRegexProgram() = default;

std::variant<std::unique_ptr<CRegexProgram>, PatternError> CRegexProgram::Compile(std::string_view text,
                                                                                  const Flags& flags)
{
    // A literal takes no syntax options: it has no anchors or classes.
    // The offset limit lets a search stop at its last start instead of trying
    // every start of the context that follows it.
    uint32_t options =
        PCRE2_USE_OFFSET_LIMIT | (flags.literal ? PCRE2_LITERAL : PCRE2_MULTILINE | (flags.utf8 ? PCRE2_UCP : 0));
    if (flags.ignoreCase)
        options |= PCRE2_CASELESS;
    if (flags.utf8)
        options |= PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    int code = 0;
    PCRE2_SIZE errorOffset = 0;
    std::unique_ptr<CRegexProgram> program(new CRegexProgram);
    program->m_handles = std::make_unique<Handles>();
    Handles& h = *program->m_handles;
    h.code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &code, &errorOffset, nullptr);
    if (!h.code)
        return PatternError{static_cast<std::int64_t>(errorOffset), ErrorText(code)};
    // Without the JIT (a build of PCRE2 that lacks it) the interpreter runs.
    h.jit = pcre2_jit_compile(h.code, PCRE2_JIT_COMPLETE) == 0;
    h.matchData = pcre2_match_data_create_from_pattern(h.code, nullptr);
    h.context = pcre2_match_context_create(nullptr);
    if (!h.matchData || !h.context)
        throw std::bad_alloc();
    if (h.jit) {
        h.jitStack = pcre2_jit_stack_create(kJitStackFirst, kJitStackMost, nullptr);
        if (!h.jitStack)
            throw std::bad_alloc();
        pcre2_jit_stack_assign(h.context, nullptr, h.jitStack);
    }
    uint32_t lookBehind = 0;
    pcre2_pattern_info(h.code, PCRE2_INFO_MAXLOOKBEHIND, &lookBehind);
    // PCRE2 counts lookbehind in characters, so UTF-8 takes the widest: "(?<=abc)x" gives 3, hence
    // 4 bytes, or 16 with utf8.
    program->m_lookBehind = (std::int64_t{lookBehind} + 1) * (flags.utf8 ? kCharBytes : 1);
    return program;
}

std::optional<CRegexProgram::Match> CRegexProgram::Find(const unsigned char* subject, std::int64_t length,
                                                        std::int64_t start, std::int64_t lastStart, bool atBegin,
                                                        bool atEnd) const
{
    const Handles& h = *m_handles;
    // The limit never falls below start: with start 10 and lastStart 7 it is 10, so a hit at 10 is
    // possible and FindPlain compares it with its own last.
    pcre2_set_offset_limit(h.context, static_cast<PCRE2_SIZE>(std::max(lastStart, start)));
    const uint32_t options = PCRE2_NOTEMPTY | (atBegin ? 0 : PCRE2_NOTBOL) | (atEnd ? 0 : PCRE2_NOTEOL);
    const auto size = static_cast<PCRE2_SIZE>(length);
    const auto from = static_cast<PCRE2_SIZE>(start);
    // pcre2_jit_match skips the argument checks of pcre2_match, so the caller must keep start
    // within [0, length].
    const int rc = h.jit ? pcre2_jit_match(h.code, subject, size, from, options, h.matchData, h.context)
                         : pcre2_match(h.code, subject, size, from, options, h.matchData, h.context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return std::nullopt;
    if (rc < 0)
        throw std::runtime_error("regular expression: " + ErrorText(rc));
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(h.matchData);
    return Match{static_cast<std::int64_t>(ovector[0]), static_cast<std::int64_t>(ovector[1])};
}
