// Measurements of synthesized speech for the tests: formants by LPC
// (autocorrelation, Levinson-Durbin, the roots of the predictor) and F0 by
// autocorrelation. Shared by the back end's vowel test and the rules'
// sound test.
#ifndef ENGINE_FRAME_VOWEL_ANALYSIS_TEST_UTIL_H
#define ENGINE_FRAME_VOWEL_ANALYSIS_TEST_UTIL_H

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace vowel_analysis {

// LPC by autocorrelation and Levinson-Durbin; formants from the roots.
inline std::vector<double> lpc(const std::vector<double> &x, int order) {
    std::vector<double> r(order + 1, 0.0);
    for (int k = 0; k <= order; ++k)
        for (size_t n = k; n < x.size(); ++n) r[k] += x[n] * x[n - k];
    std::vector<double> a(order + 1, 0.0), tmp;
    a[0] = 1.0;
    double e = r[0];
    for (int i = 1; i <= order && e > 0; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        double k = -acc / e;
        tmp = a;
        for (int j = 1; j < i; ++j) a[j] = tmp[j] + k * tmp[i - j];
        a[i] = k;
        e *= 1 - k * k;
    }
    return a;
}

inline std::vector<std::complex<double>> roots(const std::vector<double> &a) {
    int n = (int)a.size() - 1;
    std::vector<std::complex<double>> z(n);
    for (int i = 0; i < n; ++i) z[i] = std::pow(std::complex<double>(0.4, 0.9), i);
    for (int it = 0; it < 800; ++it) {
        double moved = 0;
        for (int i = 0; i < n; ++i) {
            std::complex<double> p = 1.0, d = 1.0;
            for (int j = 1; j <= n; ++j) p = p * z[i] + a[j];
            for (int j = 0; j < n; ++j)
                if (j != i) d *= z[i] - z[j];
            std::complex<double> step = p / d;
            z[i] -= step;
            moved = std::max(moved, std::abs(step));
        }
        if (moved < 1e-12) break;
    }
    return z;
}

inline std::vector<double> formants(const std::vector<double> &s, size_t from, size_t to,
                                    int rate) {
    std::vector<double> x;
    for (size_t i = from; i < to; ++i) x.push_back(s[i] - 0.9 * s[i - 1]);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= 0.54 - 0.46 * std::cos(2 * M_PI * i / (x.size() - 1));
    int order = 2 + rate / 1000;
    std::vector<double> f;
    for (auto &z : roots(lpc(x, order))) {
        if (z.imag() <= 0) continue;
        double freq = std::arg(z) * rate / (2 * M_PI);
        double bw = -std::log(std::abs(z)) * rate / M_PI;
        if (freq > 150 && bw < 500) f.push_back(freq);
    }
    std::sort(f.begin(), f.end());
    return f;
}

inline double pitch(const std::vector<double> &s, size_t from, size_t to, int rate) {
    int minLag = rate / 400, maxLag = rate / 50;
    std::vector<double> r(maxLag + 2, 0.0);
    double best = -1;
    for (int L = minLag; L <= maxLag + 1; ++L) {
        double c = 0, e1 = 0, e2 = 0;
        for (size_t i = from; i + L < to; ++i) {
            c += s[i] * s[i + L];
            e1 += s[i] * s[i];
            e2 += s[i + L] * s[i + L];
        }
        r[L] = c / std::sqrt(e1 * e2 + 1e-9);
        if (L <= maxLag) best = std::max(best, r[L]);
    }
    // The shortest lag that is a local peak close to the best one: a
    // multiple of the period correlates about as well.
    for (int L = minLag + 1; L <= maxLag; ++L) {
        if (r[L] >= 0.9 * best && r[L] >= r[L - 1] && r[L] >= r[L + 1]) {
            double den = r[L - 1] - 2 * r[L] + r[L + 1];
            double off = den != 0 ? 0.5 * (r[L - 1] - r[L + 1]) / den : 0.0;
            return rate / (L + off);
        }
    }
    return 0;
}

// The interval from one frequency to another.
inline double semitones(double from, double to) {
    return 12 * std::log2(to / from);
}

}  // namespace vowel_analysis

#endif
