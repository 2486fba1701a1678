#include "device/MidiSystemProbe.h"

#include <alsa/asoundlib.h>
#include <cstdarg>
#include <cstdio>

namespace omro
{

namespace
{
    // The sound library prints its errors straight to stderr; while the sequencer is probed they are
    // kept here instead, so that the user reads one line of ours.
    juce::String& lastAlsaError()
    {
        static juce::String text;
        return text;
    }

    void keepAlsaError (const char*, int, const char*, int err, const char* fmt, ...)
    {
        char text[512] {};
        va_list args;
        va_start (args, fmt);
        std::vsnprintf (text, sizeof (text), fmt, args);
        va_end (args);

        lastAlsaError() = juce::String (text) + (err != 0 ? juce::String (": ") + snd_strerror (err) : juce::String());
    }
}

juce::String probeMidiSystem()
{
    snd_lib_error_set_handler (keepAlsaError);

    snd_seq_t* sequencer = nullptr;
    const auto opened = snd_seq_open (&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);

    if (opened >= 0)
    {
        snd_seq_close (sequencer);
        snd_lib_error_set_handler (nullptr);
        return {};
    }

    // The handler stays: nothing of ALSA is called again in this process, and a late message from
    // it would only repeat ours.
    const auto reason = lastAlsaError().isNotEmpty() ? lastAlsaError() : juce::String (snd_strerror (opened));
    return "the ALSA sequencer could not be opened (" + reason + ")";
}

juce::String describeMidiSystem()
{
    return "an ALSA sequencer";
}

} // namespace omro
