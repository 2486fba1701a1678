/*
 * Renders groups of controls that share a message, as indented text or as JSON. Both keep the
 * order of the groups and of their ids, and look up each name from its id. Without groups the text
 * is empty and the JSON an empty array.
 */
#include "cli/SharedMessageListing.h"
#include "model/SurfaceControls.h"

namespace omro::cli
{

juce::String sharedMessagesText (const std::vector<SharedMessage>& groups)
{
    juce::String text;

    for (const auto& group : groups)
    {
        text << group.description << "\n";

        for (auto id : group.ids)
            text << "\t" << id << "\t" << surfaceName (id) << "\n";
    }

    return text;
}

juce::var sharedMessagesJson (const std::vector<SharedMessage>& groups)
{
    juce::Array<juce::var> list;

    for (const auto& group : groups)
    {
        juce::Array<juce::var> controls;

        for (auto id : group.ids)
        {
            // A new object per control: juce::var shares a DynamicObject by reference, so reusing
            // one would make all entries alike.
            auto control = std::make_unique<juce::DynamicObject>();
            control->setProperty ("id", id);
            control->setProperty ("name", surfaceName (id));
            controls.add (juce::var (control.release()));
        }

        auto object = std::make_unique<juce::DynamicObject>();
        object->setProperty ("message", group.description);
        object->setProperty ("controls", controls);
        list.add (juce::var (object.release()));
    }

    return list;
}

} // namespace omro::cli
