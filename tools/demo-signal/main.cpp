// demo-signal: writes the demo loop as a 24-bit stereo WAV file.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "AudioFile.h"
#include "DemoSignal.h"

// Exits with 2 for bad arguments, 1 when rendering or writing throws, and 0 once the output is
// committed.
int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "Usage: demo-signal OUTPUT.wav [SECONDS [SAMPLE_RATE]]\n");
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 8.0;
    const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
    // The negated range test also turns away NaN, which atof returns for "nan"; text that is no
    // number becomes 0 and fails here too.
    if (!(seconds > 0.0 && seconds <= 600.0) || rate < 1000 || rate > 768000) {
        std::fprintf(stderr, "demo-signal: seconds must be in (0, 600] and the rate in 1000..768000\n");
        return 2;
    }
    try {
        const std::vector<float> samples = demo::makeDemoLoop(rate, seconds);
        render::AudioWriter writer(argv[1], {render::Container::Wav, render::Encoding::Int24}, rate, 2);
        // The loop is stereo, so 88200 floats make 44100 frames.
        writer.write(samples.data(), static_cast<int64_t>(samples.size() / 2));
        writer.commit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "demo-signal: %s\n", error.what());
        return 1;
    }
    return 0;
}
