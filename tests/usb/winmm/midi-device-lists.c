/* For the rig (wine_cases.py): what WinMM lists in one process over time, with no code of Omro's.
 * Each line of stdin asks for a list: every output and input device as "out NAME (open RESULT)" and
 * "in NAME (open RESULT)", then "end"; RESULT is what opening the device returned (0: it opened). The
 * program ends at the end of stdin. */
#include <windows.h>
#include <mmsystem.h>
#include <stdio.h>

static void list(void)
{
    UINT n = midiOutGetNumDevs();
    for (UINT i = 0; i < n; ++i)
    {
        MIDIOUTCAPSA caps;
        HMIDIOUT out;
        if (midiOutGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        MMRESULT opened = midiOutOpen(&out, i, 0, 0, CALLBACK_NULL);
        if (opened == MMSYSERR_NOERROR)
            midiOutClose(out);
        printf("out %s (open %u)\n", caps.szPname, opened);
    }
    n = midiInGetNumDevs();
    for (UINT i = 0; i < n; ++i)
    {
        MIDIINCAPSA caps;
        HMIDIIN in;
        if (midiInGetDevCapsA(i, &caps, sizeof caps) != MMSYSERR_NOERROR)
            continue;
        MMRESULT opened = midiInOpen(&in, i, 0, 0, CALLBACK_NULL);
        if (opened == MMSYSERR_NOERROR)
            midiInClose(in);
        printf("in %s (open %u)\n", caps.szPname, opened);
    }
    printf("end\n");
    fflush(stdout);
}

int main(void)
{
    char line[64];
    while (fgets(line, sizeof line, stdin))
        list();
    return 0;
}
