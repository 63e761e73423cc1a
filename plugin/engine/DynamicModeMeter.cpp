#include "engine/DynamicModeMeter.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace ostrel
{
namespace
{
    /** 20 log10 |(1 - D F^2 + i k sqrt(D) F) / (1 - F^2 + i k F)|: a high shelf of gain D at F. */
    double shelfDb (double D, double F, double k)
    {
        const std::complex<double> numerator (1.0 - D * F * F, k * std::sqrt (D) * F);
        const std::complex<double> denominator (1.0 - F * F, k * F);
        return 20.0 * std::log10 (std::abs (numerator / denominator));
    }
} // namespace

std::array<float, 4> dynamicModeReductionDb (const std::array<float, 4>& R, const std::array<float, 3>& t,
                                             float s, double fs)
{
    constexpr double sqrt2 = 1.41421356;
    constexpr double k1 = 1.0 / 0.5412, k2 = 1.0 / 1.3066;
    const auto pi = 3.14159265358979323846;

    double G[4];
    for (int k = 0; k < 4; ++k)
        G[k] = std::max ((double)std::pow (10.0f, 0.05f * R[(size_t)k]), 1e-4);

    const auto A0 = 20.0 * std::log10 (G[0]);
    std::array<float, 4> result {};

    for (int i = 0; i < 4; ++i)
    {
        const auto lower = i == 0 ? 20.0 : (double)t[(size_t)i - 1];
        const auto upper = i < 3 ? (double)t[(size_t)i] : 20000.0;
        const auto fc = std::min (std::sqrt (lower * upper), 0.45 * fs);
        const auto w = std::tan (pi * fc / fs);

        auto acc = A0;
        for (int j = 0; j < 3; ++j)
        {
            const auto D = G[j + 1] / G[j];
            const auto q = std::tan (pi * (double)t[(size_t)j] / fs);

            const auto H12 = shelfDb (D, w / (q * std::pow (D, 0.25)), sqrt2);

            const auto d = std::sqrt (D);
            const auto M = w / (q * std::pow (d, 0.25));
            const auto H24 = shelfDb (d, M, k1) + shelfDb (d, M, k2);

            acc += H12 + (H24 - H12) * (double)s;
        }

        result[(size_t)i] = std::min ((float)acc, 0.0f);
    }

    return result;
}
} // namespace ostrel
