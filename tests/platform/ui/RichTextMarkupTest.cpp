// What a rich text shows once its tags are taken out: known tags go, everything else stays as written.

#include <string>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Player.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichTextMarkup.h"

using Engine::RichTextMarkup::StripTags;

TEST(RichTextMarkup, KnownTagsGoAndEverythingElseShowsAsWritten) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"<b>Bold</b> and <i>it</i>", "Bold and it"},
        {"<color=#ff0000>red</color>", "red"},
        {"<COLOR=red>loud</Color>", "loud"},         // tag names without case
        {"<size=120%>big</size>", "big"},
        {"<#f00>short</color>", "short"},
        {"<#ff000080>alpha</color>", "alpha"},
        {"<font=\"Bold SDF\">f</font>", "f"},
        {"<sprite name=coin> 5", " 5"},
        {"<foo>unknown</foo>", "<foo>unknown</foo>"},  // unknown tags show literally
        {"<bold>", "<bold>"},                           // a known prefix is not a known name
        {"<#zz>", "<#zz>"},
        {"a < b > c", "a < b > c"},
        {"<", "<"},
        {"<>", "<>"},
        {"</>", "</>"},
        {"<b", "<b"},
        {"<b<b>>", "<b>"},                              // the inner tag goes, the outer text stays
        {"<b\n>", "<b\n>"},                             // a tag stays on one line
        {"x<3 y>2", "x<3 y>2"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.shown, StripTags(c.text)) << c.text;
}

TEST(RichTextMarkup, ATagLongerThanItsLimitIsText) {
    const std::string value(200, 'x');
    const std::string text = "<color=" + value + ">t</color>";
    EXPECT_EQ("<color=" + value + ">t", StripTags(text));
}

// A deep pile of opening tags, or of '<' with no end, is read in one pass and keeps its length bound.
TEST(RichTextMarkup, PathologicalTextsStayLinear) {
    std::string nested;
    for (int i = 0; i < 20000; ++i) nested += "<b><i>";
    nested += "x";
    EXPECT_EQ("x", StripTags(nested));

    const std::string opens(200000, '<');
    EXPECT_EQ(opens, StripTags(opens));
}

TEST(RichTextMarkup, TextGraphicsShowTheStrippedTextOnlyWithRichTextOn) {
    Engine::Player player;
    auto* object = Engine::GameObject::Create("Label");
    auto* rich = object->AddComponent<Engine::RichText>();
    rich->SetText("<b>Hi</b> <foo>");
    EXPECT_EQ("Hi <foo>", rich->GetParsedText());
    EXPECT_EQ(8, rich->GetCharacterCount());
    rich->SetRichText(false);
    EXPECT_EQ("<b>Hi</b> <foo>", rich->GetParsedText());
}
