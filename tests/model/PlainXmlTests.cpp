/*
 * Runs a table of short documents through isPlainXml and checks each verdict against the expected
 * one. A text that passes is then parsed by JUCE, and depthOf measures the resulting tree, so the
 * checker's count of levels is held against the parser's. A second test gives it nesting far
 * beyond the limit.
 */
#include "model/PlainXml.h"
#include <gtest/gtest.h>

using omro::isPlainXml;

namespace
{
    // A lone element counts as 1 and text adds nothing, so <a><b/>text</a> gives 2, the same count
    // that maxDepth limits. It recurses once per level, so it is called just on trees that passed
    // the limit.
    int depthOf (const juce::XmlElement& e)
    {
        int deepest = 0;
        for (auto* child : e.getChildIterator())
            if (! child->isTextElement())
                deepest = std::max (deepest, depthOf (*child));
        return deepest + 1;
    }
}

TEST (PlainXml, takesPlainDocumentsAndRefusesDeclarationsEntitiesAndDepth)
{
    struct Case { const char* what; juce::String text; int maxDepth; bool plain; };
    // The refused texts with a limit of 8 nest at most three levels, so depth cannot be the ground
    // for their refusal.
    const Case cases[] =
    {
        { "declaration, comments, instruction", "<?xml version=\"1.0\"?>\r\n<!-- c --><?pi x?>\n<a b=\"1\" c='2'><b/></a>", 2, true },
        { "text, CDATA, predefined entities, character references",
          "<a>x &amp; &lt;&gt;&quot;&apos; &#65;&#x10FFFF;<![CDATA[ <b><b><b> ]]><!-- <b><b> -->text</a>", 1, true },
        { "end tag spelled loosely", "<a><b></b ></a>", 2, true },
        { "what follows the document is not read", "<a/><!DOCTYPE x><b><b><b>", 1, true },
        { "empty elements add no depth", "<a><b/><b x=\"&gt;\"/></a>", 2, true },
        { "one level too deep", "<a><b><c></c></b></a>", 2, false },
        { "document type", "<?xml version=\"1.0\"?><!DOCTYPE a [ <!ENTITY e \"&e;\"> ]><a>&e;</a>", 8, false },
        { "document type in the content", "<a><!DOCTYPE a></a>", 8, false },
        { "document type without an internal subset", "<?xml version=\"1.0\"?><!DOCTYPE a SYSTEM \"x\"><a/>", 8, false },
        { "undeclared entity", "<a>&e;</a>", 8, false },
        { "entity name made of tags", "<a>&<b><b>;</a>", 8, false },
        { "entity in an attribute", "<a b=\"&e;\"/>", 8, false },
        { "character reference to NUL", "<a>&#0;</a>", 8, false },
        { "character reference out of range", "<a b=\"&#x110000;\"/>", 8, false },
        { "character reference too long", "<a>&#00000065;</a>", 8, false },
        { "an end tag hidden in a value", "<a x=\"/>\"><a x=\"/>\"><a x=\"/>\">", 2, false },
        { "a quote out of place", "<a b\"><a><a><a>\"/>", 2, false },
        { "blank after <", "< a></a>", 8, false },
        { "< in a value", "<a b=\"<\"/>", 8, false },
        { "an attribute named twice", "<a><b c=\"1\" d='2' c=\"3\"/></a>", 8, false },
        { "unterminated comment", "<a><!-- </a>", 8, false },
        { "processing instruction inside an element, then text", "<a><?x?>text</a>", 8, false },
        { "unterminated document", "<a><b></b>", 8, false },
        { "no document element", "  <!-- only a comment -->", 8, false },
        { "plain text", "this is plain text", 8, false },
        { "empty", "", 8, false },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (isPlainXml (c.text, c.maxDepth), c.plain);

        // What passes is read by JUCE's parser as a tree no deeper than the limit.
        if (c.plain)
        {
            auto xml = juce::parseXML (c.text);
            ASSERT_NE (xml, nullptr);
            EXPECT_LE (depthOf (*xml), c.maxDepth);
        }
    }
}

TEST (PlainXml, refusesDeepNestingWithoutRecursing)
{
    // The tags balance, so depth is the one thing to object to. A checker that called itself for
    // each of the 200,000 levels could run out of stack before it answered.
    const auto deep = juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000);
    EXPECT_FALSE (isPlainXml (deep, 8));
    // Three levels under a limit of 3 pass: the limit itself is allowed.
    EXPECT_TRUE (isPlainXml ("<a><a><a></a></a></a>", 3));
}
