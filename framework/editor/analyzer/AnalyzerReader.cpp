/*
 * Connects one AnalyzerFifo to a SpectrumEngine. Construction sets the FIFO's enabled flag and
 * destruction clears it, while setEnabled mirrors the reader's own flag onto it. readFrame drains
 * the FIFO into readBuffer and pushes that to the engine.
 */
#include "editor/analyzer/AnalyzerReader.h"

#include <algorithm>

namespace tamber
{
AnalyzerReader::AnalyzerReader (AnalyzerFifo* fifoToRead)
    : fifo (fifoToRead)
{
    if (fifo != nullptr)
    {
        // Sized to the FIFO's capacity, so one read takes everything it holds.
        readBuffer.assign ((size_t) AnalyzerFifo::capacity, 0.0f);
        fifo->enabled = true;
    }
}

AnalyzerReader::~AnalyzerReader()
{
    if (fifo != nullptr)
        fifo->enabled = false;
}

void AnalyzerReader::setEnabled (bool on)
{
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
    // When the ring wraps, the ready samples come as two regions; both are copied end to end, then
    // released together.
    fifo->fifo.prepareToRead ((int) readBuffer.size(), start1, size1, start2, size2);
    std::copy_n (fifo->data.begin() + start1, size1, readBuffer.begin());
    std::copy_n (fifo->data.begin() + start2, size2, readBuffer.begin() + size1);
    fifo->fifo.finishedRead (size1 + size2);

    engine.push (readBuffer.data(), size1 + size2);
    // The sample rate is read atomically at every frame.
    return engine.process (dt, (float) fifo->sampleRate.load(), settings);
}
} // namespace tamber
