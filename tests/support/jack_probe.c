/* A JACK client for the Standalone scripts: feeds a sine or noise into another client's in_1 and in_2, records what
   comes back from its out_1 and out_2, and prints the RMS level of the fed and recorded signals after a settling
   time as "fed_db=... out1_db=... out2_db=...".
   Usage: quillory_jack_probe [--client Quillory] [--sine HZ | --noise white|pink] [--level DBFS]
                              [--seconds S] [--settle S]
   --level is the sine's peak level, or the noise's RMS level; the program ends after --seconds, on SIGTERM, or
   with exit code 4 when the server stops. */
#include <jack/jack.h>

#include <math.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum Source
{
    sourceSine,
    sourceWhite,
    sourcePink
};

/* Indexes into Probe.tracks: the fed signal is track 0, the two returned channels are tracks 1 and
   2, so the second is written as recordedChannels + 1. */
enum
{
    fedChannel,
    recordedChannels,
    numTracks = 3
};

/* Shared between main, which fills it before the client is activated, and the process callback,
   which then advances the generator state and the tracks. */
typedef struct
{
    jack_port_t* out[2];
    jack_port_t* in[2];
    enum Source source;
    double phase, phaseStep;
    float amplitude;
    uint32_t noiseState;
    /* Filter memory of nextPink; it starts at zero from the memset in main. */
    float pink[7];
    float* tracks[numTracks];
    /* Length of each track in frames; recording ends there, while the signal goes on playing. */
    jack_nframes_t capacity;
    /* Frames recorded so far. The callback advances it and main polls it to learn when the tracks
       are full. */
    volatile jack_nframes_t frames;
} Probe;

/* Both flags are only set by the handlers; the polling loop in main reads them and does the actual
   shutting down. */
static volatile sig_atomic_t stopRequested = 0;
static volatile sig_atomic_t serverGone = 0;

static void requestStop (int signalNumber)
{
    (void)signalNumber;
    stopRequested = 1;
}

/* The server stopped: the client is gone, and the program ends without talking to it again. */
static void serverShutDown (void* arg)
{
    (void)arg;
    serverGone = 1;
}

/* Prints the message on stderr and gives the exit code back. */
__attribute__ ((format (printf, 2, 3))) static int complain (int code, const char* format, ...)
{
    va_list args;
    va_start (args, format);
    vfprintf (stderr, format, args);
    va_end (args);
    fputc ('\n', stderr);
    return code;
}

/* The state must never be zero, since xorshift would then stay at zero and return -1 forever; the
   seed in main is nonzero. A state of 2147483648 maps to 0.0. */
static float nextWhite (Probe* p)
{
    /* xorshift32, uniform in [-1, 1) */
    uint32_t x = p->noiseState;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    p->noiseState = x;
    return (float)((double)x / 2147483648.0 - 1.0);
}

static float nextPink (Probe* p)
{
    /* Paul Kellet's refined filter: -3 dB per octave from white noise */
    const float w = nextWhite (p);
    float* b = p->pink;
    b[0] = 0.99886f * b[0] + w * 0.0555179f;
    b[1] = 0.99332f * b[1] + w * 0.0750759f;
    b[2] = 0.96900f * b[2] + w * 0.1538520f;
    b[3] = 0.86650f * b[3] + w * 0.3104856f;
    b[4] = 0.55000f * b[4] + w * 0.5329522f;
    b[5] = -0.7616f * b[5] - w * 0.0168980f;
    const float out = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362f;
    /* Set after the sum, so b[6] adds the white sample of the previous call. */
    b[6] = w * 0.115926f;
    return out * 0.2f;
}

/* Runs once per JACK cycle from activation on. It plays the same signal on both outputs and stores
   each fed sample at the same index as the returned ones, so a delay through the other client is
   not compensated. */
static int process (jack_nframes_t n, void* arg)
{
    Probe* p = (Probe*)arg;
    float* out[2] = { jack_port_get_buffer (p->out[0], n), jack_port_get_buffer (p->out[1], n) };
    const float* in[2] = { jack_port_get_buffer (p->in[0], n), jack_port_get_buffer (p->in[1], n) };
    /* Counted in a local and written back after the loop, so main sees the count move by whole
       cycles. */
    jack_nframes_t at = p->frames;

    for (jack_nframes_t i = 0; i < n; ++i)
    {
        float s;
        if (p->source == sourceSine)
        {
            s = p->amplitude * (float)sin (p->phase);
            /* Wrapping keeps the phase small, so its precision does not fall off over a long run. */
            p->phase = fmod (p->phase + p->phaseStep, 2.0 * M_PI);
        }
        else
        {
            s = p->amplitude * (p->source == sourceWhite ? nextWhite (p) : nextPink (p));
        }
        out[0][i] = out[1][i] = s;

        if (at < p->capacity)
        {
            p->tracks[fedChannel][at] = s;
            p->tracks[recordedChannels][at] = in[0][i];
            p->tracks[recordedChannels + 1][at] = in[1][i];
            ++at;
        }
    }
    p->frames = at;
    return 0;
}

static double rmsDb (const float* x, jack_nframes_t from, jack_nframes_t to)
{
    double sum = 0.0;
    for (jack_nframes_t i = from; i < to; ++i)
        sum += (double)x[i] * x[i];
    const double rms = to > from ? sqrt (sum / (double)(to - from)) : 0.0;
    /* The floor keeps log10 away from zero: digital silence, or an empty range, reads as -240 dB. */
    return 20.0 * log10 (rms > 1.0e-12 ? rms : 1.0e-12);
}

/* The noise sources' RMS for a unit amplitude, measured over a long run, so that --level means RMS there. */
static float noiseRms (Probe* p)
{
    double sum = 0.0;
    const int count = 1 << 20;
    for (int i = 0; i < count; ++i)
    {
        const float s = p->source == sourceWhite ? nextWhite (p) : nextPink (p);
        sum += (double)s * s;
    }
    return (float)sqrt (sum / count);
}

/* Polls up to 200 times, 50 ms apart, so a client that is still starting has about 10 seconds per
   port to appear. */
static int waitForPort (jack_client_t* client, const char* name)
{
    for (int i = 0; i < 200; ++i)
    {
        if (jack_port_by_name (client, name) != NULL)
            return 1;
        usleep (50000);
    }
    return 0;
}

int main (int argc, char** argv)
{
    const char* target = "Quillory";
    double sineHz = 1000.0, levelDb = -20.0, seconds = 3.0, settle = 1.0;
    Probe p;
    memset (&p, 0, sizeof p);
    p.source = sourceSine;
    p.noiseState = 0x2545f491u;

    for (int i = 1; i < argc; ++i)
    {
        /* An option given last without its value matches no branch below and ends as an unknown
           argument. */
        const int hasValue = i + 1 < argc;
        if (strcmp (argv[i], "--client") == 0 && hasValue)
            target = argv[++i];
        else if (strcmp (argv[i], "--sine") == 0 && hasValue)
            sineHz = atof (argv[++i]), p.source = sourceSine;
        else if (strcmp (argv[i], "--noise") == 0 && hasValue)
        {
            const char* kind = argv[++i];
            if (strcmp (kind, "white") != 0 && strcmp (kind, "pink") != 0)
                return complain (2, "noise is white or pink");
            p.source = strcmp (kind, "white") == 0 ? sourceWhite : sourcePink;
        }
        else if (strcmp (argv[i], "--level") == 0 && hasValue)
            levelDb = atof (argv[++i]);
        else if (strcmp (argv[i], "--seconds") == 0 && hasValue)
            seconds = atof (argv[++i]);
        else if (strcmp (argv[i], "--settle") == 0 && hasValue)
            settle = atof (argv[++i]);
        else
            return complain (2, "unknown argument %s", argv[i]);
    }
    if (seconds <= settle || settle < 0.0)
        return complain (2, "--seconds must be longer than --settle");

    jack_status_t status = 0;
    /* JackNoStartServer makes the open fail when no server is running, instead of starting one. */
    jack_client_t* client = jack_client_open ("quillory_probe", JackNoStartServer, &status);
    if (client == NULL)
        return complain (1, "no JACK server (status 0x%x)", (unsigned)status);

    const double rate = (double)jack_get_sample_rate (client);
    p.phaseStep = 2.0 * M_PI * sineHz / rate;
    /* Peak amplitude: -20 dB gives 0.1, so a sine at that level reads about -23 dB in fed_db,
       which is an RMS value. */
    p.amplitude = (float)pow (10.0, levelDb / 20.0);
    /* Dividing by the generator's own RMS makes the level an RMS one. White noise has about 0.577,
       so -20 dB needs an amplitude near 0.173. */
    if (p.source != sourceSine)
        p.amplitude /= noiseRms (&p);
    /* With the default 3 seconds at 48 kHz this is 144000 frames per track. */
    p.capacity = (jack_nframes_t)(seconds * rate);
    for (int t = 0; t < numTracks; ++t)
        if ((p.tracks[t] = calloc (p.capacity, sizeof (float))) == NULL)
            return complain (1, "out of memory");

    const char* names[4] = { "out_1", "out_2", "in_1", "in_2" };
    for (int c = 0; c < 2; ++c)
    {
        p.out[c] = jack_port_register (client, names[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        p.in[c] = jack_port_register (client, names[2 + c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (p.out[c] == NULL || p.in[c] == NULL)
            return complain (1, "could not register ports");
    }

    char theirs[4][256];
    for (int k = 0; k < 4; ++k)
    {
        /* Crosses the directions: entries 0 and 1 are the target's in_1 and in_2, entries 2 and 3
           its out_1 and out_2. */
        snprintf (theirs[k], sizeof theirs[k], "%s:%s", target, names[k < 2 ? 2 + k : k - 2]);
        if (! waitForPort (client, theirs[k]))
            return complain (3, "no port %s", theirs[k]);
    }

    signal (SIGTERM, requestStop);
    signal (SIGINT, requestStop);
    /* The callbacks are set before activation, as JACK requires; the tracks and ports that process
       uses already exist by now. */
    jack_set_process_callback (client, process, &p);
    jack_on_shutdown (client, serverShutDown, NULL);
    if (jack_activate (client) != 0)
        return complain (1, "could not activate the client");

    /* Ports can be connected only once the client is active, so the first recorded frames may
       precede the connections; the settling time leaves them out of the measurement. */
    for (int c = 0; c < 2; ++c)
    {
        if (jack_connect (client, jack_port_name (p.out[c]), theirs[c]) != 0 ||
            jack_connect (client, theirs[2 + c], jack_port_name (p.in[c])) != 0)
            return complain (3, "could not connect to %s", target);
    }

    while (! stopRequested && ! serverGone && p.frames < p.capacity)
        usleep (10000);
    /* Checked before any further call on the client, which is no longer usable once the server has
       gone. */
    if (serverGone)
        return complain (4, "the JACK server stopped");
    /* No process callback runs after this, so the tracks and the frame count stay fixed while they
       are measured. */
    jack_deactivate (client);

    const jack_nframes_t from = (jack_nframes_t)(settle * rate);
    /* The recorded count, not the capacity: a run ended early by a signal is measured over what it
       has. A full default run at 48 kHz covers frames 48000 to 144000. */
    const jack_nframes_t to = p.frames;
    /* Nothing is left to measure; a requested stop still counts as success and exits with 0. */
    if (to <= from)
        return complain (stopRequested ? 0 : 1, "stopped before the settling time ended");
    printf ("fed_db=%.3f out1_db=%.3f out2_db=%.3f\n", rmsDb (p.tracks[fedChannel], from, to),
            rmsDb (p.tracks[recordedChannels], from, to), rmsDb (p.tracks[recordedChannels + 1], from, to));
    jack_client_close (client);
    return 0;
}
