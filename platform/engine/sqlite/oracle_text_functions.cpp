// Oracle's character functions: positions and lengths count characters, not bytes, and an
// empty result is NULL.
#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "core/ascii_text.h"
#include "sqlite/oracle_function_support.h"
#include "sqlite/unicode_case.h"
#include "sqlite/utf8_text.h"

namespace korva::engine::sqlite {
namespace {

constexpr int kTrimSetTooLong = 30001;       // ORA-30001
constexpr int kDataValueOutOfRange = 25137;  // ORA-25137
// Oracle's longest VARCHAR2 (extended sizes); LPAD/RPAD stop there instead of exhausting memory.
constexpr std::int64_t kMaxTextCharacters = 32767;

// A text argument returned unchanged: SQLite copies the value itself, no text is built.
void resultSameText(sqlite3_context* context, sqlite3_value* value, std::string_view text) {
    // Numbers need their text form built, and an empty text has to go through resultText to come
    // out as NULL. text must be the text of value, since the two branches return one or the other.
    if (sqlite3_value_type(value) == SQLITE_TEXT && !text.empty()) {
        sqlite3_result_value(context, value);
    } else {
        resultText(context, text);
    }
}

// Byte range [begin, end) of `count` characters starting at character `start`.
std::pair<std::size_t, std::size_t> characterRange(std::string_view text, bool ascii,
                                                   std::size_t start, std::size_t count) {
    // In ASCII text characters and bytes coincide, so no scan is needed. Nothing is clamped here:
    // the caller passes a flag that belongs to this text and a range that lies inside it.
    if (ascii)
        return {start, start + count};
    const std::size_t begin = utf8Offset(text, start);
    // The second scan starts at begin, not at the front again. In 'é1' the character at index 1
    // gives {2, 3}, because é takes two bytes.
    return {begin, begin + utf8Offset(text.substr(begin), count)};
}

void concat(sqlite3_context* context, FunctionArguments args) {
    // The first pass counts the arguments that are not NULL. NULLs add nothing to the result, so a
    // single remaining text can be returned as it is; two or more, or a single number, need the
    // second pass.
    sqlite3_value* only = nullptr;
    int present = 0;
    for (sqlite3_value* value : args) {
        if (!isNull(value)) {
            only = value;
            ++present;
        }
    }
    std::string number;
    if (present == 1 && sqlite3_value_type(only) == SQLITE_TEXT) {
        resultSameText(context, only, textArgument(only, number));
        return;
    }
    std::string& out = scratchText();
    // One buffer serves all arguments because each text is copied into out before the next is
    // read. If all were NULL, out stays empty and the result is NULL.
    for (sqlite3_value* value : args) {
        if (!isNull(value))
            out += textArgument(value, number);
    }
    resultText(context, out);
}

void text(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string number;
    resultSameText(context, args[0], textArgument(args[0], number));
}

// CAST(x AS VARCHAR2(n) / CHAR(n)): a text longer than n characters is refused, CHAR pads it.
void castText(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string buffer;
    const std::string_view value = textArgument(args[0], buffer);
    const std::int64_t length = integerArgument(args[1]);
    // Counted in characters, so 'é' fits a length of 1 although it has two bytes.
    const auto characters = static_cast<std::int64_t>(utf8Length(value));
    if (characters > length)
        throw EngineError(kDataValueOutOfRange, "Data value out of range");
    // A nonzero third argument asks for CHAR padding. The blanks make up missing characters, not
    // bytes: 'é' padded to 3 gets two blanks and is 4 bytes long.
    if (integerArgument(args[2]) == 0 || characters == length)
        return resultText(context, value);
    std::string padded(value);
    padded.append(static_cast<std::size_t>(length - characters), ' ');
    resultText(context, padded);
}

void substr(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    const std::string_view text = textArgument(args[0], number);
    std::int64_t position = integerArgument(args[1]);
    // A missing length becomes the largest int64, and the minimum taken further down reduces it to
    // the rest of the text.
    const std::int64_t length =
        args.size() > 2 ? integerArgument(args[2]) : std::numeric_limits<std::int64_t>::max();
    if (length < 1)
        return sqlite3_result_null(context);
    const bool ascii = isAscii(text);
    const auto characters = static_cast<std::int64_t>(ascii ? text.size() : utf8Length(text));
    if (position == 0)
        position = 1;
    // Negative positions count from the end: -2 in 'abcde' becomes -2 + 6 = 4, so the result
    // starts at 'd'. One that reaches past the start, such as -7, stays below 1 and gives NULL.
    if (position < 0)
        position += characters + 1;
    if (position < 1 || position > characters)
        return sqlite3_result_null(context);
    // The range check above makes the remaining count at least 1. Comparing counts instead of
    // adding position and length avoids overflow when the length is the largest int64.
    const std::int64_t count = std::min(length, characters - position + 1);
    const auto [begin, end] = characterRange(text, ascii, static_cast<std::size_t>(position - 1),
                                             static_cast<std::size_t>(count));
    resultText(context, text.substr(begin, end - begin));
}

void instr(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    std::string sub_number;
    const std::string_view text = textArgument(args[0], number);
    const std::string_view sub = textArgument(args[1], sub_number);
    const std::int64_t position = args.size() > 2 ? integerArgument(args[2]) : 1;
    const std::int64_t occurrence = args.size() > 3 ? integerArgument(args[3]) : 1;
    // Comes before the early return of 0, so a bad occurrence is an error even when the search
    // text is empty.
    if (occurrence < 1)
        throwArgumentOutOfRange(static_cast<double>(occurrence));
    if (position == 0 || sub.empty())
        return sqlite3_result_int64(context, 0);
    const bool ascii = isAscii(text);
    const auto characters = static_cast<std::int64_t>(ascii ? text.size() : utf8Length(text));
    // Turns the byte offset of a match into a 1-based character position by counting the
    // characters in front of it.
    const auto characterIndex = [&](std::size_t byte) {
        return static_cast<std::int64_t>(ascii ? byte : utf8Length(text.substr(0, byte))) + 1;
    };
    std::int64_t found_count = 0;
    if (position > 0) {
        if (position > characters)
            return sqlite3_result_int64(context, 0);
        // A count of 0 is enough, as only the starting byte is used. After a match the search
        // moves on by one byte, perhaps into the middle of a character; a valid UTF-8 sub cannot
        // match there, because its first byte is never a continuation byte.
        std::size_t from =
            characterRange(text, ascii, static_cast<std::size_t>(position - 1), 0).first;
        // Matches may overlap: INSTR('aaa', 'aa', 1, 2) is 2.
        for (std::size_t found; (found = text.find(sub, from)) != std::string_view::npos;
             from = found + 1) {
            if (++found_count == occurrence)
                return sqlite3_result_int64(context, characterIndex(found));
        }
    } else {
        // For INSTR('abcabc', 'b', -3) this is 6 - 3 = 3, the second 'a'. The search runs
        // backwards from there and finds the first 'b', so the result is 2.
        const std::int64_t start =
            characters + position;  // 0-based, the last place a match may begin
        // The position reaches back past the first character, so no match can begin there.
        if (start < 0)
            return sqlite3_result_int64(context, 0);
        std::size_t from = characterRange(text, ascii, static_cast<std::size_t>(start), 0).first;
        for (;;) {
            // rfind returns the last match beginning at or before from; it may extend beyond that
            // point.
            const std::size_t found = text.rfind(sub, from);
            if (found == std::string_view::npos)
                break;
            if (++found_count == occurrence)
                return sqlite3_result_int64(context, characterIndex(found));
            // Without this stop found - 1 would wrap to the largest size, and rfind would start
            // over from the end of the text.
            if (found == 0)
                break;
            from = found - 1;
        }
    }
    sqlite3_result_int64(context, 0);
}

void length(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string number;
    const std::size_t characters = utf8Length(textArgument(args[0], number));
    // An empty text counts as NULL, so its length is NULL and not 0.
    if (characters == 0)
        return sqlite3_result_null(context);
    sqlite3_result_int64(context, static_cast<std::int64_t>(characters));
}

// Unchanged is a cheap test that may return true only if Append would reproduce the text byte for
// byte. A false answer is always allowed and merely costs the conversion.
template <void (*Append)(std::string&, std::string_view), bool (*Unchanged)(std::string_view)>
void changeCase(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string number;
    const std::string_view text = textArgument(args[0], number);
    if (Unchanged(text))
        return resultSameText(context, args[0], text);
    std::string& out = scratchText();
    Append(out, text);
    resultText(context, out);
}

// Any byte from 0x80 up gives false, since it may belong to a letter with an upper case form that
// this test does not know.
bool asciiWithoutLower(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return isAsciiLower(c) || static_cast<unsigned char>(c) >= 0x80;
    });
}
bool asciiWithoutUpper(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        return isAsciiUpper(c) || static_cast<unsigned char>(c) >= 0x80;
    });
}
// INITCAP depends on word boundaries: no quick test tells that nothing would change.
bool cannotTell(std::string_view) {
    return false;
}

// Byte length of the character that ends at `end`.
std::size_t lastCharacterLength(std::string_view text, std::size_t end) {
    // Walks back over continuation bytes, those of the form 10xxxxxx, and stops after 4 bytes, the
    // longest UTF-8 character. For '€', three bytes long, it steps back twice and returns 3. end
    // must be above 0.
    std::size_t begin = end - 1;
    while (begin > 0 && end - begin < 4 &&
           (static_cast<unsigned char>(text[begin]) & 0xC0) == 0x80) {
        --begin;
    }
    return end - begin;
}

std::string_view trimSet(std::string_view text, std::string_view set, bool left, bool right) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (isAscii(set)) {
        // With an ASCII set one table lookup per byte is enough even if the text is not ASCII:
        // bytes from 0x80 up are never in the set, and testing for them first keeps the index
        // inside the table.
        std::array<bool, 128> in_set{};
        for (const char c : set) in_set[static_cast<unsigned char>(c)] = true;
        const auto trimmed = [&](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x80 && in_set[byte];
        };
        while (left && begin < end && trimmed(text[begin])) ++begin;
        while (right && end > begin && trimmed(text[end - 1])) --end;
        return text.substr(begin, end - begin);
    }
    // A set with longer characters is compared by whole characters: the bytes of the next one are
    // looked up in the set as a substring, which in valid UTF-8 can only match at a character
    // boundary.
    while (left && begin < end) {
        std::size_t next = begin;
        decodeUtf8(text, next);
        if (set.find(text.substr(begin, next - begin)) == std::string_view::npos)
            break;
        begin = next;
    }
    while (right && end > begin) {
        // The limit keeps the step inside what the left side has kept, so end cannot drop below
        // begin.
        const std::size_t size = std::min(lastCharacterLength(text, end), end - begin);
        if (set.find(text.substr(end - size, size)) == std::string_view::npos)
            break;
        end -= size;
    }
    return text.substr(begin, end - begin);
}

template <bool Left, bool Right>
void trim(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    // A second buffer, because the text and the set are both in use while trimSet runs.
    std::string set_number;
    const std::string_view text = textArgument(args[0], number);
    const std::string_view set = args.size() > 1 ? textArgument(args[1], set_number) : " ";
    // A text made up of nothing but set characters shrinks to an empty view, which resultText
    // returns as NULL.
    resultText(context, trimSet(text, set, Left, Right));
}

// TRIM(LEADING ch FROM s) and the like: the character comes first and must be one character.
template <bool Left, bool Right>
void trimCharacter(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    std::string character_number;
    const std::string_view character = textArgument(args[0], character_number);
    if (utf8Length(character) != 1) {
        throw EngineError(kTrimSetTooLong, "trim set should have only one character");
    }
    // The arguments are the other way round than in trim: the text is args[1] here.
    resultText(context, trimSet(textArgument(args[1], number), character, Left, Right));
}

template <bool Left>
void pad(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    std::string pad_number;
    const std::string_view text = textArgument(args[0], number);
    // Capped before anything is built, so an enormous length costs no more than the limit.
    const std::int64_t wanted = std::min(integerArgument(args[1]), kMaxTextCharacters);
    const std::string_view filler = args.size() > 2 ? textArgument(args[2], pad_number) : " ";
    if (wanted < 1 || filler.empty())
        return sqlite3_result_null(context);
    const bool ascii = isAscii(text);
    const auto characters = static_cast<std::int64_t>(ascii ? text.size() : utf8Length(text));
    // A text that is long enough is cut from the right for both paddings: LPAD('abcde', 3) and
    // RPAD('abcde', 3) both give 'abc'.
    if (characters >= wanted) {
        const auto range = characterRange(text, ascii, 0, static_cast<std::size_t>(wanted));
        return resultText(context, text.substr(0, range.second));
    }
    std::string& out = scratchText();
    // RPAD puts the text before the filler and LPAD after it; the loop in between is the same for
    // both.
    if (!Left)
        out += text;
    std::size_t filler_pos = 0;
    // Adds one filler character per round and starts the filler again at its end: LPAD('7', 4,
    // 'ab') needs three characters and gives 'aba7'.
    for (std::int64_t missing = wanted - characters; missing > 0; --missing) {
        if (filler_pos >= filler.size())
            filler_pos = 0;
        const std::size_t start = filler_pos;
        // Called for its effect on filler_pos, which it moves past one character, so a multibyte
        // filler is never split.
        decodeUtf8(filler, filler_pos);
        out += filler.substr(start, filler_pos - start);
    }
    if (Left)
        out += text;
    resultText(context, out);
}

void replace(sqlite3_context* context, FunctionArguments args) {
    // Only a NULL text gives NULL. A NULL search text leaves the text as it is, and a NULL
    // replacement deletes the matches.
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string number;
    std::string from_number;
    std::string to_number;
    const std::string_view text = textArgument(args[0], number);
    const std::string_view from =
        isNull(args[1]) ? std::string_view() : textArgument(args[1], from_number);
    const std::string_view to =
        args.size() > 2 && !isNull(args[2]) ? textArgument(args[2], to_number) : std::string_view();
    // An empty search text must not reach the loop: it would match at every position without
    // moving copied forward, and the loop would not end.
    std::size_t found = from.empty() ? std::string_view::npos : text.find(from);
    if (found == std::string_view::npos)
        return resultSameText(context, args[0], text);
    std::string& out = scratchText();
    std::size_t copied = 0;
    // The search goes on behind each match in the original text, so matches do not overlap and
    // inserted text is not searched again: REPLACE('aaa', 'aa', 'b') is 'ba'.
    for (; found != std::string_view::npos; found = text.find(from, copied)) {
        out.append(text.substr(copied, found - copied));
        out.append(to);
        copied = found + from.size();
    }
    out.append(text.substr(copied));
    resultText(context, out);
}

void translate(sqlite3_context* context, FunctionArguments args) {
    if (anyNull(args))
        return sqlite3_result_null(context);
    std::string number;
    std::string from_number;
    std::string to_number;
    const std::string_view text = textArgument(args[0], number);
    const std::string_view from_text = textArgument(args[1], from_number);
    const std::string_view to_text = textArgument(args[2], to_number);
    // Decoded to code points so that characters pair up by index even when their UTF-8 lengths
    // differ.
    std::vector<char32_t> from;
    std::vector<char32_t> to;
    for (std::size_t pos = 0; pos < from_text.size();) from.push_back(decodeUtf8(from_text, pos));
    for (std::size_t pos = 0; pos < to_text.size();) to.push_back(decodeUtf8(to_text, pos));
    std::string& out = scratchText();
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        const char32_t c = decodeUtf8(text, pos);
        // Finds the first occurrence, so a character repeated in from follows its first pairing.
        // TRANSLATE('abc', 'ab', 'x') gives 'xc': a becomes x, b has no partner and goes, c is not
        // listed and stays.
        const auto match = std::find(from.begin(), from.end(), c);
        if (match == from.end()) {
            out.append(text.substr(start, pos - start));
        } else if (const auto index = static_cast<std::size_t>(match - from.begin());
                   index < to.size()) {
            appendUtf8(out, to[index]);
        }  // characters of `from` without a counterpart in `to` are removed
    }
    resultText(context, out);
}

// CHR and ASCII: codes below 256 are Latin-1 characters (the suite's databases are Western
// European); larger codes are the UTF-8 bytes of one character read as a big-endian number.
void chr(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    const std::int64_t code = integerArgument(args[0]);
    // The upper bound is the four UTF-8 bytes of U+10FFFF, the last code point, so the loop over
    // four bytes covers every accepted code.
    if (code < 0 || code > 0xF4'8F'BF'BF)
        throwArgumentOutOfRange(static_cast<double>(code));
    std::string out;
    // Taken as a code point, not as a byte: 233 becomes é, which is written as two bytes.
    if (code < 256) {
        appendUtf8(out, static_cast<char32_t>(code));
    } else {
        // Highest byte first, skipping leading zeros: 14844588 is 0xE282AC and yields the three
        // bytes of '€'.
        for (int shift = 24; shift >= 0; shift -= 8) {
            const auto byte = static_cast<char>((code >> shift) & 0xFF);
            if (!out.empty() || byte != 0)
                out.push_back(byte);
        }
        std::size_t pos = 0;
        const char32_t decoded = decodeUtf8(out, pos);
        // The bytes must form exactly one character beyond ASCII. 16706 is 0x4142, the two letters
        // 'AB', so decoding stops after one byte and the code is refused.
        if (pos != out.size() || decoded < 0x80)
            throwArgumentOutOfRange(static_cast<double>(code));
    }
    // The explicit length lets CHR(0) return its single zero byte, and SQLITE_TRANSIENT makes
    // SQLite copy out, which dies with this call.
    sqlite3_result_text64(context, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void ascii(sqlite3_context* context, FunctionArguments args) {
    if (isNull(args[0]))
        return sqlite3_result_null(context);
    std::string number;
    const std::string_view text = textArgument(args[0], number);
    if (text.empty())
        return sqlite3_result_null(context);
    std::size_t pos = 0;
    const char32_t code_point = decodeUtf8(text, pos);
    // Mirrors chr: é gives its code point 233, not the number its two bytes would form.
    if (code_point < 256)
        return sqlite3_result_int64(context, code_point);
    std::int64_t bytes = 0;
    // decodeUtf8 has left pos at the byte length of the first character, so only its bytes are
    // joined: '€' gives 14844588, which chr turns back into '€'.
    for (std::size_t index = 0; index < pos; ++index) {
        bytes = (bytes << 8) | static_cast<unsigned char>(text[index]);
    }
    sqlite3_result_int64(context, bytes);
}

// The two counts bound the arguments a function may get, which is why only optional ones are
// checked against args.size(). The template arguments choose the side for trimming and padding and
// pair each case conversion with its quick test.
constexpr FunctionEntry kTextFunctions[] = {
    {"ora_concat", 1, -1, callFunction<concat>},
    {"ora_text", 1, 1, callFunction<text>},
    {"ora_cast_text", 3, 3, callFunction<castText>},
    {"ora_substr", 2, 3, callFunction<substr>},
    {"ora_instr", 2, 4, callFunction<instr>},
    {"ora_length", 1, 1, callFunction<length>},
    {"ora_upper", 1, 1, callFunction<changeCase<appendUpper, asciiWithoutLower>>},
    {"ora_lower", 1, 1, callFunction<changeCase<appendLower, asciiWithoutUpper>>},
    {"ora_initcap", 1, 1, callFunction<changeCase<appendInitcap, cannotTell>>},
    {"ora_trim", 1, 2, callFunction<trim<true, true>>},
    {"ora_ltrim", 1, 2, callFunction<trim<true, false>>},
    {"ora_rtrim", 1, 2, callFunction<trim<false, true>>},
    {"ora_trim_both", 2, 2, callFunction<trimCharacter<true, true>>},
    {"ora_trim_leading", 2, 2, callFunction<trimCharacter<true, false>>},
    {"ora_trim_trailing", 2, 2, callFunction<trimCharacter<false, true>>},
    {"ora_lpad", 2, 3, callFunction<pad<true>>},
    {"ora_rpad", 2, 3, callFunction<pad<false>>},
    {"ora_replace", 2, 3, callFunction<replace>},
    {"ora_translate", 3, 3, callFunction<translate>},
    {"ora_chr", 1, 1, callFunction<chr>},
    {"ora_ascii", 1, 1, callFunction<ascii>},
};

}  // namespace

void registerTextFunctions(sqlite3* db) {
    registerFunctions(db, kTextFunctions);
}

}  // namespace korva::engine::sqlite
