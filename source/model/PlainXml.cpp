#include "model/PlainXml.h"
#include <unordered_set>

namespace omro
{

namespace
{
    using Pointer = juce::String::CharPointerType;

    bool startsWith (Pointer p, const char* prefix)
    {
        for (; *prefix != 0; ++prefix, ++p)
            if (*p != (juce::juce_wchar) (unsigned char) *prefix)
                return false;

        return true;
    }

    // Moves p past the next occurrence of the terminator; false when there is none.
    bool skipPast (Pointer& p, const char* terminator)
    {
        const auto at = p.indexOf (juce::CharPointer_ASCII (terminator));

        if (at < 0)
            return false;

        p += at + (int) std::strlen (terminator);
        return true;
    }

    bool isBlank (juce::juce_wchar c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    void skipBlanks (Pointer& p)
    {
        while (isBlank (*p))
            ++p;
    }

    // The ASCII part of the characters JUCE's parser takes in names; a name with any other character is refused.
    bool isNameChar (juce::juce_wchar c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool skipName (Pointer& p)
    {
        if (! isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        return true;
    }

    // p at '&': one of the five predefined entities, or a character reference to a character XML allows.
    bool skipReference (Pointer& p)
    {
        ++p;

        for (auto* name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWith (p, name))
            {
                p += (int) std::strlen (name);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool hex = *p == 'x';
        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;

        for (; *p != ';'; ++p, ++digits)
        {
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue (*p)
                                   : (*p >= '0' && *p <= '9' ? (int) (*p - '0') : -1);

            if (value < 0 || digits >= 7)
                return false;

            code = code * (hex ? 16 : 10) + value;
        }

        ++p;
        const bool isXmlChar = code == 0x9 || code == 0xA || code == 0xD
                                || (code >= 0x20 && code <= 0xD7FF) || (code >= 0xE000 && code <= 0xFFFD)
                                || (code >= 0x10000 && code <= 0x10FFFF);
        return digits > 0 && isXmlChar;
    }

    // p at '<' followed by a name character: the start tag. Sets empty for a tag that closes itself. An
    // attribute named twice is refused, as XML refuses it: one reader would take the first, another the last.
    bool skipStartTag (Pointer& p, bool& empty)
    {
        ++p;

        if (! skipName (p))
            return false;

        std::unordered_set<juce::String> names;

        for (;;)
        {
            const bool separated = isBlank (*p);
            skipBlanks (p);

            if (startsWith (p, "/>"))
            {
                p += 2;
                empty = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                empty = false;
                return true;
            }

            const auto nameStart = p;

            if (! separated || ! skipName (p) || ! names.insert (juce::String (nameStart, p)).second)
                return false;

            skipBlanks (p);

            if (*p != '=')
                return false;

            ++p;
            skipBlanks (p);
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            for (++p; *p != quote;)
            {
                if (*p == 0 || *p == '<')
                    return false;

                if (*p == '&')
                {
                    if (! skipReference (p))
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }
}

bool isPlainXml (const juce::String& text, int maxDepth)
{
    auto p = text.getCharPointer();

    // Before the document element: blanks, comments and processing instructions (the declaration among them).
    for (;;)
    {
        skipBlanks (p);

        if (startsWith (p, "<!--"))
        {
            p += 4;
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<?"))
        {
            p += 2;
            if (! skipPast (p, "?>"))
                return false;
        }
        else
        {
            break;
        }
    }

    if (*p != '<' || ! isNameChar (p[1]) || maxDepth < 1)
        return false;

    bool empty = false;

    if (! skipStartTag (p, empty))
        return false;

    for (int depth = empty ? 0 : 1; depth > 0;)
    {
        const auto c = *p;

        if (c == 0)
            return false;

        if (c == '&')
        {
            if (! skipReference (p))
                return false;
        }
        else if (c != '<')
        {
            ++p;
        }
        else if (startsWith (p, "<!--"))
        {
            p += 4;
            if (! skipPast (p, "-->"))
                return false;
        }
        else if (startsWith (p, "<![CDATA["))
        {
            p += 9;
            if (! skipPast (p, "]]>"))
                return false;
        }
        else if (startsWith (p, "<?"))
        {
            // Inside an element JUCE's parser loops forever on a processing instruction followed by text.
            return false;
        }
        else if (startsWith (p, "</"))
        {
            // The parser takes everything up to the next '>' as the end tag.
            if (! skipPast (p, ">"))
                return false;

            --depth;
        }
        else if (isNameChar (p[1]))
        {
            if (! skipStartTag (p, empty))
                return false;

            if (! empty && ++depth > maxDepth)
                return false;
        }
        else
        {
            return false;     // a declaration, or a '<' that starts nothing
        }
    }

    return true;
}

} // namespace omro
