// What the open editor costs a user: the built bundle loaded as a host loads it, its editor in a real
// top-level window on an X server, audio fed on a thread of its own at real time. For each case it
// reports the process's CPU time per second of wall time with the editor open minus closed, the frames
// the X server put on screen (XDamage) and the time from opening the editor to its first full paint;
// the median of several runs, the runs of all cases interleaved. Each run is a process of its own
// (JUCE picks the X transport once per process), on a virtual X server the benchmark starts: Xvfb with
// the shared-memory extension (MIT-SHM, as a desktop has it) and without.
//
//   build/bench/window_bench                    # 20 s a phase, 3 runs: a quarter of an hour
//   build/bench/window_bench --seconds=5 --runs=1 --servers=noshm --scales=1
//   build/bench/window_bench --help

#include "HostedPlugin.h"
#include "ScreenUpdates.h"
#include "XDisplayGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <optional>
#include <random>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using tamber::bench::ScreenUpdates;
using tamber::host::HostedPlugin;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int baseWidth = 960, baseHeight = 640;

//==============================================================================
// One run, in a process of its own.

double processCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + 1.0e-6 * (double) t.tv_usec; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

/** The CPU time (user + system) of another process, from /proc; 0 when unknown. */
double otherProcessCpuSeconds (int pid)
{
    if (pid <= 0)
        return 0.0;
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/" + juce::String (pid) + "/stat")
                                                           .loadFileAsString()
                                                           .fromLastOccurrenceOf (")", false, false),
                                                       " ", {});
    // After the command: state is field 3 of stat(5), utime 14 and stime 15.
    if (fields.size() < 14)
        return 0.0;
    return (fields[11].getDoubleValue() + fields[12].getDoubleValue()) / (double) sysconf (_SC_CLK_TCK);
}

/** A sine with noise, fed to the plug-in in host-sized blocks at real time on a thread of its own. */
class RealTimeAudio
{
public:
    explicit RealTimeAudio (HostedPlugin& pluginToFeed)
        : plugin (pluginToFeed)
    {
    }

    ~RealTimeAudio() { stop(); }

    void start()
    {
        if (thread.joinable())
            return;
        running = true;
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
    }

private:
    void run()
    {
        const auto channels = juce::jmax (plugin.instance().getTotalNumInputChannels(),
                                          plugin.instance().getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (channels, blockSize);
        std::mt19937 random (23);
        std::normal_distribution<float> noise (0.0f, 0.05f);
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto due = std::chrono::steady_clock::now();

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto tone = 0.4f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 *
                                                           (double) sample / sampleRate);
                for (int c = 0; c < block.getNumChannels(); ++c)
                    block.setSample (c, i, tone + noise (random));
            }
            plugin.process (block);
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (due);
        }
    }

    HostedPlugin& plugin;
    std::atomic<bool> running { false };
    std::thread thread;
    long long sample = 0;
};

struct Phase
{
    double wallSeconds = 0.0, cpuSeconds = 0.0, serverCpuSeconds = 0.0;
    int frames = 0;
    double pixels = 0.0;
};

/** Frames in the order the server drew them: rectangles drawn within a few milliseconds of each other
    belong to one frame (a frame's uploads arrive together; frames lie a display period apart). */
int countFrames (const std::vector<ScreenUpdates::Update>& updates)
{
    constexpr unsigned long sameFrameMs = 4;
    int frames = 0;
    std::optional<unsigned long> last;
    for (const auto& u : updates)
    {
        if (! last || u.serverMs - *last > sameFrameMs)
            ++frames;
        last = u.serverMs;
    }
    return frames;
}

std::vector<ScreenUpdates::Update> onlyWindow (std::vector<ScreenUpdates::Update> updates,
                                               unsigned long window)
{
    updates.erase (std::remove_if (updates.begin(), updates.end(),
                                   [window] (const ScreenUpdates::Update& u) { return u.window != window; }),
                   updates.end());
    return updates;
}

/** Runs the host's message loop for the time, measuring the process, the server and what the server drew
    into the window. */
Phase measure (double seconds, ScreenUpdates& screen, unsigned long window, int serverPid)
{
    screen.take();
    const auto startWall = ScreenUpdates::now();
    const auto startCpu = processCpuSeconds() - screen.readerCpuSeconds();
    const auto startServer = otherProcessCpuSeconds (serverPid);

    for (auto now = startWall; now < startWall + seconds; now = ScreenUpdates::now())
        HostedPlugin::pumpMessages (juce::jlimit (1, 100, (int) ((startWall + seconds - now) * 1000.0)));

    Phase phase;
    phase.wallSeconds = ScreenUpdates::now() - startWall;
    phase.cpuSeconds = processCpuSeconds() - screen.readerCpuSeconds() - startCpu;
    phase.serverCpuSeconds = otherProcessCpuSeconds (serverPid) - startServer;
    const auto updates = onlyWindow (screen.take(), window);
    phase.frames = countFrames (updates);
    for (const auto& u : updates)
        phase.pixels += (double) u.width * (double) u.height;
    return phase;
}

/** Opens the editor and waits until what the server drew into the plug-in's window covers it; the time
    that took in milliseconds and the window, or a negative time when it did not happen within a minute.
    The plug-in's window is the deepest one of the editor's size in the host's. */
std::pair<double, unsigned long> openUntilFullyPainted (HostedPlugin& plugin, ScreenUpdates& screen)
{
    screen.take();
    const auto start = ScreenUpdates::now();
    if (! plugin.openEditor())
        return { -1.0, 0 };

    std::vector<ScreenUpdates::Update> updates;
    unsigned long window = 0;
    while (ScreenUpdates::now() < start + 60.0)
    {
        const auto taken = screen.take();
        updates.insert (updates.end(), taken.begin(), taken.end());

        auto* editor = plugin.getEditor();
        if (window == 0 && editor->getPeer() != nullptr)
            window = screen.findWindowOfSize (
                (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle(),
                editor->getWidth(), editor->getHeight());
        if (window != 0)
        {
            juce::RectangleList<int> drawn;
            for (const auto& u : onlyWindow (updates, window))
            {
                drawn.add ({ u.x, u.y, u.width, u.height });
                if (drawn.containsRectangle (editor->getLocalBounds()))
                    return { 1000.0 * (u.seconds - start), window };
            }
        }
        HostedPlugin::pumpMessages (2);
    }
    return { -1.0, 0 };
}

struct RunOptions
{
    juce::File bundle;
    int scale = 1;
    bool playing = true;
    double seconds = 20.0;
    int serverPid = 0;
    juce::File state;       // the plug-in's state to start from, when it exists
    bool saveState = false; // only resize the editor to the scale and save the state into `state`
};

/** The bundle's plug-in, prepared for stereo in and out; null, said on stderr, when it cannot be. */
std::unique_ptr<HostedPlugin> loadStereo (const juce::File& bundle)
{
    juce::String error;
    auto plugin = HostedPlugin::load (bundle, error, sampleRate, blockSize);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.toRawUTF8());
        return nullptr;
    }

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! plugin->prepare (sampleRate, blockSize, layout))
    {
        std::fprintf (stderr, "the plug-in refused a stereo layout\n");
        return nullptr;
    }
    return plugin;
}

/** Resizes the editor as a host does and saves the plug-in's state, which then holds that size. */
bool saveResizedState (HostedPlugin& plugin, juce::Point<int> size, const juce::File& file)
{
    if (! plugin.openEditor())
        return false;
    plugin.getEditor()->setSize (size.x, size.y);
    HostedPlugin::pumpMessages (1500);
    plugin.closeEditor();
    HostedPlugin::pumpMessages (300);
    const auto state = plugin.getState();
    return file.replaceWithData (state.getData(), state.getSize());
}

juce::MemoryBlock loadFile (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** One run's figures, on a line of their own for the driver to read. */
void printResult (juce::Point<int> openSize, double openMs, double reopenMs, const Phase& open,
                  const Phase& closed)
{
    std::printf (
        "result width=%d height=%d open_ms=%.3f reopen_ms=%.3f open_wall=%.6f open_cpu=%.6f open_server=%.6f "
        "frames=%d pixels=%.0f closed_wall=%.6f closed_cpu=%.6f closed_server=%.6f\n",
        openSize.x, openSize.y, openMs, reopenMs, open.wallSeconds, open.cpuSeconds, open.serverCpuSeconds,
        open.frames, open.pixels, closed.wallSeconds, closed.cpuSeconds, closed.serverCpuSeconds);
    std::fflush (stdout);
}

int runOnce (const RunOptions& options)
{
    if (! tamber::host::prepareXDisplay())
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }
    const juce::ScopedJuceInitialiser_GUI gui;
    ScreenUpdates screen;
    if (! screen.isValid())
    {
        std::fprintf (stderr, "the X display has no XDamage extension\n");
        return 1;
    }

    auto plugin = loadStereo (options.bundle);
    if (plugin == nullptr)
        return 1;

    // The host resizes the editor once and keeps the plug-in's state, which holds that size for the
    // next opening: the opening is then timed in a process of its own, as the first in a session.
    const juce::Point<int> size (baseWidth * options.scale, baseHeight * options.scale);
    if (options.saveState)
        return saveResizedState (*plugin, size, options.state) ? 0 : 1;
    if (options.state.existsAsFile())
        plugin->setState (loadFile (options.state));

    RealTimeAudio audio (*plugin);
    audio.start();
    HostedPlugin::pumpMessages (1000);

    const auto [openMs, window] = openUntilFullyPainted (*plugin, screen);
    if (openMs < 0.0)
    {
        std::fprintf (stderr, "the editor did not open and paint within a minute\n");
        return 1;
    }
    const juce::Point<int> openSize (plugin->getEditor()->getWidth(), plugin->getEditor()->getHeight());
    HostedPlugin::pumpMessages (2000);
    if (! options.playing)
    {
        // Until the meters have fallen and the analyzer has faded out.
        audio.stop();
        HostedPlugin::pumpMessages (8000);
    }

    const auto open = measure (options.seconds, screen, window, options.serverPid);
    plugin->closeEditor();
    HostedPlugin::pumpMessages (1000);
    const auto closed = measure (options.seconds, screen, window, options.serverPid);

    // Opened again in the same process, as a user does.
    const auto reopenMs = openUntilFullyPainted (*plugin, screen).first;
    plugin->closeEditor();
    audio.stop();

    printResult (openSize, openMs, reopenMs, open, closed);
    return openSize == size ? 0 : 1;
}

//==============================================================================
// The driver: servers, runs, medians.

/** A virtual X server of its own, on the first free display number. */
class VirtualServer
{
public:
    explicit VirtualServer (bool sharedMemory)
    {
        int fds[2];
        if (pipe (fds) != 0)
            return;

        pid = fork();
        if (pid == 0)
        {
            close (fds[0]);
            const auto devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, 2);
            const auto fd = std::to_string (fds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "2560x1600x24", "-nolisten",
                    "tcp", sharedMemory ? "+extension" : "-extension", "MIT-SHM", (char*) nullptr);
            _exit (127);
        }
        close (fds[1]);

        char text[32] {};
        size_t length = 0;
        while (pid > 0 && length + 1 < sizeof (text))
        {
            const auto n = ::read (fds[0], text + length, 1);
            if (n <= 0 || text[length] == '\n')
                break;
            ++length;
        }
        close (fds[0]);
        if (length > 0)
            display = ":" + juce::String (text).trim();
    }

    ~VirtualServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    juce::String display; // empty when the server did not start
    int pid = -1;
};

struct Case
{
    bool sharedMemory;
    int scale;
    bool playing;

    juce::String name() const
    {
        return juce::String (sharedMemory ? "MIT-SHM   " : "no MIT-SHM") + "  scale " + juce::String (scale) +
               "  " + (playing ? "audio playing" : "audio stopped");
    }
};

struct Result
{
    std::map<juce::String, double> values;

    double operator[] (const char* key) const
    {
        const auto found = values.find (key);
        return found != values.end() ? found->second : 0.0;
    }
};

std::optional<Result> parseResult (const juce::String& output)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (! line.startsWith ("result "))
            continue;
        Result result;
        for (const auto& field :
             juce::StringArray::fromTokens (line.fromFirstOccurrenceOf (" ", false, false), " ", {}))
            result.values[field.upToFirstOccurrenceOf ("=", false, false)] =
                field.fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
        return result;
    }
    return std::nullopt;
}

double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort (v.begin(), v.end());
    const auto n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

/** Figures of one run: % of a core, frames a second, milliseconds. */
struct Figures
{
    double extraCpu, frameRate, cpuPerFrameMs, megapixelsPerFrame, openMs, reopenMs, extraServerCpu;

    static Figures of (const Result& r)
    {
        const auto openCpu = r["open_cpu"] / r["open_wall"], closedCpu = r["closed_cpu"] / r["closed_wall"];
        const auto extra = openCpu - closedCpu;
        const auto frameRate = r["frames"] / r["open_wall"];
        return { 100.0 * extra,
                 frameRate,
                 frameRate > 0.0 ? 1000.0 * extra / frameRate : 0.0,
                 r["frames"] > 0.0 ? r["pixels"] / r["frames"] / 1.0e6 : 0.0,
                 r["open_ms"],
                 r["reopen_ms"],
                 100.0 * (r["open_server"] / r["open_wall"] - r["closed_server"] / r["closed_wall"]) };
    }
};

double loadAverage()
{
    double load[1] {};
    return getloadavg (load, 1) == 1 ? load[0] : -1.0;
}

/** Runs one case in a process of its own on a server of its own; its figures, or none on failure. */
std::optional<Figures> runCase (const Case& c, const juce::String& bundle, double seconds)
{
    const VirtualServer server (c.sharedMemory);
    if (server.display.isEmpty())
    {
        std::fprintf (stderr, "Xvfb did not start\n");
        return std::nullopt;
    }
    setenv ("DISPLAY", server.display.toRawUTF8(), 1);

    const juce::TemporaryFile state (".state");
    const auto run = [&] (juce::StringArray extra, juce::String& output)
    {
        juce::ChildProcess child;
        juce::StringArray command {
            juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
            "--run",
            "--bundle=" + bundle,
            "--scale=" + juce::String (c.scale),
            "--seconds=" + juce::String (seconds),
            "--server-pid=" + juce::String (server.pid),
            "--state=" + state.getFile().getFullPathName(),
            c.playing ? "--playing" : "--stopped"
        };
        command.addArray (extra);
        if (! child.start (command, juce::ChildProcess::wantStdOut))
            return false;
        output = child.readAllProcessOutput();
        child.waitForProcessToFinish (60000);
        return child.getExitCode() == 0;
    };

    juce::String output;
    if (c.scale != 1 && ! run ({ "--save-state" }, output))
    {
        std::fprintf (stderr, "%s: the resize failed\n%s\n", c.name().toRawUTF8(), output.toRawUTF8());
        return std::nullopt;
    }
    const auto finished = run ({}, output);
    const auto result = parseResult (output);
    if (! result || ! finished)
    {
        std::fprintf (stderr, "%s: the run failed\n%s\n", c.name().toRawUTF8(), output.toRawUTF8());
        return std::nullopt;
    }
    return Figures::of (*result);
}

using FiguresByCase = std::map<std::pair<juce::String, int>, std::vector<Figures>>;

/** The table of medians, case by case and bundle by bundle, with the second bundle's ratios. */
void printMedians (const std::vector<Case>& cases, int numBundles, FiguresByCase& figures, int runs,
                   const std::vector<double>& loads)
{
    std::printf ("\nMedians of %d run(s). Extra CPU: the process's CPU time per second of wall time with the "
                 "editor open minus closed, %% of one core; the X server's likewise. Load average during the "
                 "runs %.1f .. %.1f.\n\n",
                 runs, *std::min_element (loads.begin(), loads.end()),
                 *std::max_element (loads.begin(), loads.end()));
    std::printf ("%-42s %6s %10s %9s %11s %10s %9s %10s %10s\n", "case", "bundle", "extra CPU", "frames/s",
                 "CPU/frame", "Mpx/frame", "open ms", "again ms", "server CPU");
    for (const auto& c : cases)
    {
        std::array<double, 4> first {};
        for (int b = 0; b < numBundles; ++b)
        {
            const auto& all = figures[{ c.name(), b }];
            const auto m = [&] (double Figures::*field)
            {
                std::vector<double> v;
                for (const auto& f : all)
                    v.push_back (f.*field);
                return median (v);
            };
            const std::array<double, 4> now { m (&Figures::extraCpu), m (&Figures::cpuPerFrameMs),
                                              m (&Figures::openMs), m (&Figures::reopenMs) };
            std::printf ("%-42s %6d %8.1f %% %9.1f %8.2f ms %10.3f %9.0f %10.0f %8.1f %%\n",
                         c.name().toRawUTF8(), b + 1, now[0], m (&Figures::frameRate), now[1],
                         m (&Figures::megapixelsPerFrame), now[2], now[3], m (&Figures::extraServerCpu));
            if (b == 0)
                first = now;
            else
                std::printf ("%-42s %6s %8.2f x %9s %8.2f x  %10s %7.2f x %8.2f x\n", "", "2 / 1",
                             now[0] / first[0], "", now[1] / first[1], "", now[2] / first[2],
                             now[3] / first[3]);
        }
    }
}

int drive (const juce::ArgumentList& args)
{
    const auto value = [&] (const char* option, const juce::String& fallback)
    { return args.containsOption (option) ? args.getValueForOption (option) : fallback; };

    const auto seconds = value ("--seconds", "20").getDoubleValue();
    const auto runs = value ("--runs", "3").getIntValue();
    const auto servers = juce::StringArray::fromTokens (value ("--servers", "shm,noshm"), ",", {});
    const auto scales = juce::StringArray::fromTokens (value ("--scales", "1,2"), ",", {});
    const auto audio = juce::StringArray::fromTokens (value ("--audio", "playing,stopped"), ",", {});
    juce::StringArray bundles { value ("--bundle", OSTREL_BUNDLE) };
    if (args.containsOption ("--baseline"))
        bundles.insert (0, args.getValueForOption ("--baseline"));
    if (seconds <= 0.0 || runs < 1)
    {
        std::fprintf (stderr, "--seconds and --runs must be positive\n");
        return 2;
    }

    std::vector<Case> cases;
    for (const auto& server : servers)
        for (const auto& scale : scales)
            for (const auto& state : audio)
                cases.push_back ({ server == "shm", scale.getIntValue(), state == "playing" });

    for (int b = 0; b < bundles.size(); ++b)
        std::printf ("bundle %d: %s\n", b + 1, bundles[b].toRawUTF8());
    std::printf ("%d run(s) of %g s a phase, %d case(s); load average %.1f on %d cores\n", runs, seconds,
                 (int) cases.size(), loadAverage(), juce::SystemStats::getNumCpus());
    std::fflush (stdout);

    FiguresByCase figures;
    std::vector<double> loads;
    for (int run = 0; run < runs; ++run)
    {
        for (const auto& c : cases)
        {
            // With two bundles, each goes first in every other run.
            for (int i = 0; i < bundles.size(); ++i)
            {
                const auto b = (i + run) % bundles.size();
                const auto f = runCase (c, bundles[b], seconds);
                loads.push_back (loadAverage());
                if (! f)
                    return 1;
                figures[{ c.name(), b }].push_back (*f);
                std::printf (
                    "run %d  bundle %d  %s: %5.1f %% of a core, %5.1f frames/s, %5.2f ms CPU a frame, "
                    "opened in %5.0f ms, again in %5.0f ms\n",
                    run + 1, b + 1, c.name().toRawUTF8(), f->extraCpu, f->frameRate, f->cpuPerFrameMs,
                    f->openMs, f->reopenMs);
                std::fflush (stdout);
            }
        }
    }

    printMedians (cases, bundles.size(), figures, runs, loads);
    return 0;
}

void printHelp()
{
    std::printf (
        "window_bench: the open editor's cost in a real window on a virtual X server (Xvfb).\n\n"
        "  --seconds=S        length of each measured phase (editor open, then closed); default 20\n"
        "  --runs=N           runs of every case, interleaved; the medians are reported; default 3\n"
        "  --servers=LIST     shm (Xvfb with MIT-SHM), noshm (without); default shm,noshm\n"
        "  --scales=LIST      1 (960 x 640), 2 (the host resizes it to 1920 x 1280); default 1,2\n"
        "  --audio=LIST       playing, stopped (played, then stopped until nothing moves); default both\n"
        "  --bundle=PATH      the VST3 bundle; default the one this build made\n"
        "  --baseline=PATH    another bundle (an earlier build), run interleaved with the first; the table\n"
        "                     gives both and their ratios\n");
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ArgumentList args (argc, argv);
    if (args.containsOption ("--help|-h"))
    {
        printHelp();
        return 0;
    }

    if (args.containsOption ("--run"))
    {
        RunOptions options;
        options.bundle = juce::File (args.getValueForOption ("--bundle"));
        options.scale = juce::jmax (1, args.getValueForOption ("--scale").getIntValue());
        options.seconds = args.getValueForOption ("--seconds").getDoubleValue();
        options.serverPid = args.getValueForOption ("--server-pid").getIntValue();
        options.playing = ! args.containsOption ("--stopped");
        if (args.containsOption ("--state"))
            options.state = juce::File (args.getValueForOption ("--state"));
        options.saveState = args.containsOption ("--save-state");
        return runOnce (options);
    }

    return drive (args);
}
