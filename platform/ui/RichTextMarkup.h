#pragma once
// The markup of rich texts: which tags a text carries and what it shows once they are taken out.
//
// A tag is '<', an optional '/', a known tag name (letters compared without case) and either '>' at
// once, or '=' or a blank followed by its value and then '>', all within 128 characters on one line;
// "<#rgb>" style colour shorthands ("<#f00>", "<#ff000080>") count too. Anything else is text and shows
// as written: unknown tags ("<foo>"), a lone '<', "a < b > c". Tags are not paired or nested, so any
// text is read in one linear pass whatever it holds.

#include <string>
#include <string_view>

namespace Engine::RichTextMarkup {

// Length of the tag starting at `at` (text[at] == '<'), 0 when no tag starts there.
size_t TagLength(std::string_view text, size_t at);

// The text with its tags taken out.
std::string StripTags(std::string_view text);

}  // namespace Engine::RichTextMarkup
