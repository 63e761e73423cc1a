/*
 * Feeds an AnalyzerFifo's samples to an analysis engine once a frame, and raises the fifo's
 * enabled flag only while this reader exists and is enabled.
 */
#include "editor/AnalyzerReader.h"

namespace tamber
{
AnalyzerReader::AnalyzerReader (AnalyzerFifo* fifoToRead)
    : fifo (fifoToRead)
{
    if (fifo != nullptr)
        fifo->enabled = true;
}

AnalyzerReader::~AnalyzerReader()
{
    if (fifo != nullptr)
        fifo->enabled = false;
}

void AnalyzerReader::setEnabled (bool on)
{
    // Only a real change does anything, so the engine restarts only when turned back on.
    if (fifo == nullptr || on == enabled)
        return;

    enabled = on;
    fifo->enabled = on;
    if (on)
        engine.restart();
}

bool AnalyzerReader::readFrame (float minHz, float maxHz, int numPoints, float dt,
                                const SpeedSettings& settings)
{
    if (fifo == nullptr || numPoints <= 0 || ! enabled)
        return false;

    engine.setPoints (minHz, maxHz, numPoints);

    int start1, size1, start2, size2;
    // Takes all that is ready; a wrapped ring gives two pieces.
    fifo->fifo.prepareToRead (AnalyzerFifo::capacity, start1, size1, start2, size2);
    engine.push (fifo->data.data() + start1, size1);
    engine.push (fifo->data.data() + start2, size2);
    fifo->fifo.finishedRead (size1 + size2);

    return engine.process (dt, (float) fifo->sampleRate.load(), settings);
}
} // namespace tamber
