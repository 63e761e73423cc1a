#pragma once

#include "editor/analyzer/SpectrumEngine.h"
#include "processor/AnalyzerFifo.h"

#include <vector>

namespace tamber
{
/** Drains one of the processor's analyzer FIFOs into a SpectrumEngine once per display frame, and
    switches the FIFO on and off with the curve it feeds. Message thread; no GUI. Without a FIFO it
    does nothing.
*/
class AnalyzerReader
{
public:
    /** Enables the FIFO. */
    explicit AnalyzerReader (AnalyzerFifo* fifo);

    /** Disables the FIFO. */
    ~AnalyzerReader();

    AnalyzerReader (const AnalyzerReader&) = delete;
    AnalyzerReader& operator= (const AnalyzerReader&) = delete;

    /** Switches the reader and its FIFO; switching on starts a fresh picture. */
    void setEnabled (bool on);

    /** One display frame: takes everything the FIFO holds and analyses it for numPoints points over
        minHz .. maxHz; true when the curve changed.
    */
    bool readFrame (float minHz, float maxHz, int numPoints, float dt, const SpeedSettings& settings);

    bool hasFifo() const noexcept { return fifo != nullptr; }
    bool isEnabled() const noexcept { return enabled; }
    const SpectrumEngine& getEngine() const noexcept { return engine; }

private:
    AnalyzerFifo* fifo;
    SpectrumEngine engine;
    std::vector<float> readBuffer;
    bool enabled = true;
};
} // namespace tamber
