/*
 * Gathers bytes in pending and calls back, from within feed, as soon as a message is complete. The
 * partial message and the running status outlive the call, so a message may be split over several
 * reads. A reset drops both, so that a new connection starts clean.
 */
#include "MidiByteReader.h"

namespace omro::usb
{

namespace
{
    // The length counts the status byte itself: 0x90 gives 3, 0xC5 gives 2, and 0xF6 goes on to
    // the second switch and gives 1.
    int lengthOfStatus (juce::uint8 status)
    {
        switch (status & 0xF0)
        {
            case 0xC0: case 0xD0: return 2;
            case 0xF0: break;
            default:   return 3;
        }

        switch (status)
        {
            case 0xF1: case 0xF3: return 2;
            case 0xF2:            return 3;
            default:              return 1;
        }
    }
}

void MidiByteReader::reset()
{
    pending.clear();
    runningStatus = 0;
    expected = 0;
    inSysEx = false;
}

void MidiByteReader::feed (const juce::uint8* data, size_t size, const Callback& onMessage)
{
    for (size_t i = 0; i < size; ++i)
    {
        const auto byte = data[i];

        // Taken first and without touching the state, so the message around it stays whole.
        if (byte >= 0xF8)
        {
            onMessage (juce::MidiMessage (&byte, 1, 0.0));
            continue;
        }

        if (inSysEx)
        {
            if (byte == 0xF7)
            {
                pending.push_back (byte);
                onMessage (juce::MidiMessage (pending.data(), (int) pending.size(), 0.0));
                pending.clear();
                inSysEx = false;
                continue;
            }

            if (byte < 0x80)
            {
                pending.push_back (byte);
                continue;
            }

            // A status byte cuts the System Exclusive message short; it is dropped, as a device drops it.
            pending.clear();
            // No continue here: the byte that cut it short starts its own message below.
            inSysEx = false;
        }

        if (byte == 0xF0)
        {
            pending.assign (1, byte);
            inSysEx = true;
            runningStatus = 0;
            continue;
        }

        if (byte >= 0x80)
        {
            pending.assign (1, byte);
            expected = lengthOfStatus (byte);
            runningStatus = byte < 0xF0 ? byte : 0;
        }
        else
        {
            // After 90 3C 40, the bytes 3E 40 give 90 3E 40; without a running status they are
            // skipped.
            if (pending.empty())
            {
                if (runningStatus == 0)
                    continue;

                pending.assign (1, runningStatus);
                expected = lengthOfStatus (runningStatus);
            }

            pending.push_back (byte);
        }

        if ((int) pending.size() == expected)
        {
            onMessage (juce::MidiMessage (pending.data(), (int) pending.size(), 0.0));
            pending.clear();
        }
    }
}

} // namespace omro::usb
