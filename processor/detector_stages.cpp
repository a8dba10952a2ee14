#include "processor/detector_stages.h"
#include "processor/tarnwell_processor.h"

float tubeCurve (float x) noexcept { return x; }

DetectorCoeffs makeDetectorCoeffs (double) noexcept { return {}; }

DetectorStep TarnwellProcessor::detectorControlPart (int, const BandSettings&, float, int) noexcept { return {}; }
void TarnwellProcessor::updateDetectorFilters (int, bool, const DetectorStep&, double) noexcept {}
float TarnwellProcessor::detectorSamplePart (int, int, float, double y, const float*, const DetectorStep&,
                                             const DetectorCoeffs&) noexcept
{
    return (float) y;
}
void TarnwellProcessor::detectorCleanUpPart (int) noexcept {}
void TarnwellProcessor::detectorSilence (int) noexcept {}
