/*
 * Builds and solves, with GLPK, a linear program (mixed-integer when asked) that gives each beam
 * its minutes. Columns 1..m are the minutes of the beams, costed by their healthy-tissue dose;
 * each region with pixels gets a shortfall column with a penalty. Per-pixel criteria become one
 * row per sampled pixel, and volume criteria become one bound on the mean of the hottest share.
 * solve() re-solves and adds the rows of any unsampled pixel the solution breaks, until none is
 * left or time runs out.
 */
#include "core/planning/MinutesLp.h"

#include <glpk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "core/physics/TissueClasses.h"
#include "core/util/NumberFormat.h"

namespace beamlab::planning {
namespace {

using Clock = std::chrono::steady_clock;

struct ProblemDeleter {
    void operator()(glp_prob* p) const { glp_delete_prob(p); }
};

// A rate at or below this is left out of a row; addViolatedRows still counts it when it checks a
// pixel.
constexpr double kCoefficientFloor = 1e-7;  // Gy/min: smaller rates only slow the solver down
constexpr double kViolationTolerance = 1e-6;

class Model {
public:
    // GLPK numbers rows and columns from 1, so the row tables start with a dummy entry at index 0.
    explicit Model(const MinutesProblem& p) : m_p(p), m_lp(glp_create_prob()) {
        glp_set_obj_dir(m_lp.get(), GLP_MIN);
        m_rowRegion.push_back(-1);  // rows are numbered from 1
        m_rowPriced.push_back(false);
        addBeams();
        for (int r = 0; r < kRegionCount; ++r) {
            if (m_p.pixels->end(r) == m_p.pixels->begin(r)) continue;
            // Minimising the shortfalls alone proves a conflict only between per-pixel criteria: a
            // volume's bound here is stricter than its criterion, so it may give way for free.
            const bool givesWay = m_p.shortfallOnly && !JudgedPerPixel(r, m_p.criteria[std::size_t(r)]);
            // The shortfall column is at least 0. When shortfallOnly is set the beams cost
            // nothing, so the objective prices only the shortfalls.
            m_shortfallColumn[std::size_t(r)] = addColumn(GLP_LO, 0, 0, givesWay ? 0.0 : kShortfallPenalty);
            if (JudgedPerPixel(r, m_p.criteria[std::size_t(r)])) {
                const int stride = std::max(1, m_p.pointStride);
                // Only every stride-th pixel gets a row at first; the rest wait for
                // addViolatedRows.
                for (int k = m_p.pixels->begin(r), n = 0; k < m_p.pixels->end(r); ++k, ++n)
                    if (n % stride == 0) addPointRow(r, k);
            } else {
                addVolumeBound(r);
            }
        }
    }

    /// Solves; adds the per-pixel rows the solution violates and solves again until none is left.
    MinutesSolution solve() {
        MinutesSolution s;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(long(m_p.seconds * 1000));
        // Scaling and a starting basis are set once; each later round starts from the basis the
        // previous round left.
        glp_scale_prob(m_lp.get(), GLP_SF_AUTO);
        glp_adv_basis(m_lp.get(), 0);
        for (int round = 1;; ++round) {
            // Out of time in a later round, the last round's solution stands, with fewer pixel rows.
            if (!solveOnce(deadline)) return s;
            // Every round that solves overwrites s, so a later timeout returns the last complete
            // round's minutes.
            s = current();
            s.rounds = round;
            if (addViolatedRows() == 0) {
                s.complete = true;
                return s;
            }
            // More rows were added, but time ran out or the run was cancelled, so complete stays
            // false.
            if (Clock::now() >= deadline || cancelled()) return s;
        }
    }

private:
    MinutesSolution current() const {
        MinutesSolution s;
        s.solved = true;
        const int m = int(m_p.rates.size());
        s.minutes.resize(std::size_t(m));
        for (int j = 0; j < m; ++j) {
            // Beam j is column j + 1, since addBeams creates the beam columns first.
            s.minutes[std::size_t(j)] = value(j + 1);
            // The objective reported is the healthy-tissue dose alone, without the minute weight
            // or the penalties of the model's own objective.
            s.objective += s.minutes[std::size_t(j)] * HealthyMean(*m_p.means[std::size_t(j)]);
        }
        for (int r = 0; r < kRegionCount; ++r)
            if (m_shortfallColumn[std::size_t(r)])
                s.shortfall[std::size_t(r)] = std::max(0.0, value(m_shortfallColumn[std::size_t(r)]));
        // Duals exist only for the linear relaxation; a region's price sums the absolute duals of
        // its priced rows.
        if (!m_p.integer) {
            for (int row = 1; row < int(m_rowRegion.size()); ++row)
                if (m_rowPriced[std::size_t(row)])
                    s.price[std::size_t(m_rowRegion[std::size_t(row)])] += std::abs(glp_get_row_dual(m_lp.get(), row));
        }
        s.rows = glp_get_num_rows(m_lp.get());
        return s;
    }

    static double HealthyMean(const std::array<double, 5>& means) {
        return means[kOrganAtRisk1] + means[kOrganAtRisk2] + means[kOtherTissue];
    }

    int addColumn(int type, double lo, double hi, double cost) {
        const int col = glp_add_cols(m_lp.get(), 1);
        glp_set_col_bnds(m_lp.get(), col, type, lo, hi);
        glp_set_obj_coef(m_lp.get(), col, cost);
        return col;
    }

    void addBeams() {
        for (std::size_t j = 0; j < m_p.rates.size(); ++j) {
            const double lo = m_p.minMinutes, hi = m_p.maxMinutes;
            const double cost = m_p.shortfallOnly ? 0.0 : HealthyMean(*m_p.means[j]) + kMinuteWeight;
            // Equal bounds make a fixed column, because a double bound needs lo < hi.
            const int col = addColumn(lo == hi ? GLP_FX : GLP_DB, lo, hi, cost);
            if (m_p.integer) glp_set_col_kind(m_lp.get(), col, GLP_IV);
        }
        if (!m_p.integer || m_p.maxBeams <= 0) return;
        // A beam is used (y = 1) or gets no minute at all; at most maxBeams are used.
        std::vector<int> used;
        for (std::size_t j = 0; j < m_p.rates.size(); ++j) {
            const int beam = int(j) + 1;
            const int y = addColumn(GLP_DB, 0, 1, 0);
            glp_set_col_kind(m_lp.get(), y, GLP_BV);
            used.push_back(y);
            // Each beam gets two rows: x − maxMinutes·y ≤ 0 and x − y ≥ 0. With maxMinutes 10, y =
            // 0 forces x = 0 and y = 1 allows 1 ≤ x ≤ 10.
            m_index.assign({0, beam, y});
            m_value.assign({0.0, 1.0, -m_p.maxMinutes});
            addRow(-1, false, GLP_UP, 0);
            m_value.assign({0.0, 1.0, -1.0});
            addRow(-1, false, GLP_LO, 0);
        }
        m_index.assign(1, 0);
        m_value.assign(1, 0.0);
        for (int y : used) {
            m_index.push_back(y);
            m_value.push_back(1.0);
        }
        // The sum of the y columns is at most maxBeams.
        addRow(-1, false, GLP_UP, m_p.maxBeams);
    }

    // The beams' coefficients of pixel k into m_index/m_value from position 1 on; returns the count.
    int beamTerms(int k) {
        m_index.assign(1, 0);
        m_value.assign(1, 0.0);
        for (std::size_t j = 0; j < m_p.rates.size(); ++j) {
            const double a = (*m_p.rates[j])[std::size_t(k)];
            if (a > kCoefficientFloor) {
                m_index.push_back(int(j) + 1);
                m_value.push_back(a);
            }
        }
        // The count leaves out the dummy entry at position 0.
        return int(m_index.size()) - 1;
    }

    int addRow(int region, bool priced, int type, double bound) {
        const int row = glp_add_rows(m_lp.get(), 1);
        // GLPK reads the lower bound for GLP_LO and the upper one for GLP_UP, so passing one value
        // as both is enough.
        glp_set_row_bnds(m_lp.get(), row, type, bound, bound);
        glp_set_mat_row(m_lp.get(), row, int(m_index.size()) - 1, m_index.data(), m_value.data());
        m_rowRegion.push_back(region);
        m_rowPriced.push_back(priced);
        return row;
    }

    void addPointRow(int r, int k) {
        beamTerms(k);
        const double limit = m_p.criteria[std::size_t(r)].first, safety = m_p.safety[std::size_t(r)];
        const bool atLeast = SenseOfRegion(r) == CriterionSense::AtLeast;
        m_index.push_back(m_shortfallColumn[std::size_t(r)]);
        m_value.push_back(atLeast ? 1.0 : -1.0);
        // Safety tightens the bound in both senses. For a limit of 60 Gy and safety 0.5, a tumour
        // pixel needs dose + shortfall ≥ 60.5; an organ pixel needs dose − shortfall ≤ 59.5.
        addRow(r, true, atLeast ? GLP_LO : GLP_UP, atLeast ? limit + safety : limit - safety);
        // This pixel is recorded so that addViolatedRows skips it later.
        m_inModel.push_back(k);
    }

    void addVolumeBound(int r) {
        const DoseCriterion c = m_p.criteria[std::size_t(r)];
        const int stride = std::max(1, m_p.volumeStride);
        std::vector<int> tail;  // the excess columns s_p
        const int zeta = addColumn(GLP_FR, 0, 0, 0);
        for (int k = m_p.pixels->begin(r), n = 0; k < m_p.pixels->end(r); ++k, ++n) {
            if (n % stride) continue;
            const int s = addColumn(GLP_LO, 0, 0, 0);
            tail.push_back(s);
            beamTerms(k);
            m_index.push_back(zeta);
            m_value.push_back(-1.0);
            m_index.push_back(s);
            m_value.push_back(-1.0);
            // Each sampled pixel gets dose − zeta − s ≤ 0, so that s is at least the pixel's
            // excess over zeta.
            addRow(r, false, GLP_UP, 0);
        }
        // With 200 sampled pixels and a percentage of 90, share = 1/(0.1 · 200) = 0.05. The row
        // then bounds zeta plus the mean excess over the hottest 20 pixels, which is at least
        // their mean dose. A percentage of 100 never reaches here because JudgedPerPixel sends it
        // to pixel rows.
        const double share = 1.0 / ((1.0 - c.second / 100.0) * double(tail.size()));
        m_index.assign({0, zeta, m_shortfallColumn[std::size_t(r)]});
        m_value.assign({0.0, 1.0, -1.0});
        for (int s : tail) {
            m_index.push_back(s);
            m_value.push_back(share);
        }
        addRow(r, true, GLP_UP, c.first - m_p.safety[std::size_t(r)]);
    }

    bool cancelled() const { return m_p.cancel && m_p.cancel->load(); }

    bool solveOnce(Clock::time_point deadline) {
        if (cancelled()) return false;
        const long left = long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        glp_smcp sp;
        glp_init_smcp(&sp);
        sp.msg_lev = GLP_MSG_OFF;
        sp.meth = GLP_DUALP;
        // GLPK takes the limit as an int in milliseconds, so it is capped at 2^30.
        sp.tm_lim = int(std::min(left, 1L << 30));
        if (glp_simplex(m_lp.get(), &sp) != 0 || glp_get_status(m_lp.get()) != GLP_OPT) {
            // A basis lost to rounding: one more try from a fresh one, in the time that is left.
            const long rest =
                long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (rest <= 0) return false;
            sp.tm_lim = int(std::min(rest, 1L << 30));
            glp_adv_basis(m_lp.get(), 0);
            if (glp_simplex(m_lp.get(), &sp) != 0 || glp_get_status(m_lp.get()) != GLP_OPT) return false;
        }
        // glp_intopt without presolve needs an optimal relaxation, so the simplex above runs in
        // integer mode too.
        if (!m_p.integer) return true;
        glp_iocp ip;
        glp_init_iocp(&ip);
        ip.msg_lev = GLP_MSG_OFF;
        ip.mip_gap = 5e-3;  // within half a percent of the best: the search is bounded in time
        ip.fp_heur = GLP_ON;
        if (m_p.cancel) {
            // cb_info is an untyped pointer; the callback only loads the flag and ends the
            // branch-and-bound when it is set.
            ip.cb_info = const_cast<std::atomic<bool>*>(m_p.cancel);
            ip.cb_func = [](glp_tree* tree, void* info) {
                if (static_cast<const std::atomic<bool>*>(info)->load()) glp_ios_terminate(tree);
            };
        }
        const long leftMip =
            long(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // At least 1 ms, since the relaxation may have used up nearly all the time.
        ip.tm_lim = int(std::clamp(leftMip, 1L, 1L << 30));
        const int rc = glp_intopt(m_lp.get(), &ip);
        const int status = glp_mip_status(m_lp.get());
        // Stopped by the time limit or the gap, the best whole-minute solution so far still counts.
        return (rc == 0 || rc == GLP_ETMLIM || rc == GLP_EMIPGAP) && (status == GLP_OPT || status == GLP_FEAS);
    }

    double value(int col) const {
        return m_p.integer ? glp_mip_col_val(m_lp.get(), col) : glp_get_col_prim(m_lp.get(), col);
    }

    int addViolatedRows() {
        std::vector<char> present(m_p.pixels->cells.size(), 0);
        for (int k : m_inModel) present[std::size_t(k)] = 1;
        std::vector<double> minutes(m_p.rates.size());
        for (std::size_t j = 0; j < minutes.size(); ++j) minutes[j] = value(int(j) + 1);
        int added = 0;
        for (int r = 0; r < kRegionCount; ++r) {
            if (!m_shortfallColumn[std::size_t(r)] || !JudgedPerPixel(r, m_p.criteria[std::size_t(r)])) continue;
            const double limit = m_p.criteria[std::size_t(r)].first, safety = m_p.safety[std::size_t(r)];
            const double shortfall = value(m_shortfallColumn[std::size_t(r)]);
            const bool atLeast = SenseOfRegion(r) == CriterionSense::AtLeast;
            for (int k = m_p.pixels->begin(r); k < m_p.pixels->end(r); ++k) {
                if (present[std::size_t(k)]) continue;
                double dose = 0;
                for (std::size_t j = 0; j < minutes.size(); ++j) dose += minutes[j] * (*m_p.rates[j])[std::size_t(k)];
                // Every rate counts here, and so does the current shortfall. The tolerance keeps
                // rounding from adding rows: with limit 60, safety 0.5 and no shortfall, a dose of
                // 60.4999995 passes.
                const bool violated = atLeast ? dose + shortfall < limit + safety - kViolationTolerance
                                              : dose - shortfall > limit - safety + kViolationTolerance;
                if (violated) {
                    addPointRow(r, k);
                    ++added;
                }
            }
        }
        return added;
    }

    const MinutesProblem& m_p;
    std::unique_ptr<glp_prob, ProblemDeleter> m_lp;
    // Zero means the region has no shortfall column, because it has no pixels.
    std::array<int, 5> m_shortfallColumn{};
    std::vector<int> m_rowRegion;
    // One entry per row, with index 0 as the dummy, and in step with m_rowRegion.
    std::vector<char> m_rowPriced;
    std::vector<int> m_inModel;  // pixels with a per-pixel row
    // m_index and m_value are scratch space for building one row; position 0 is never read.
    std::vector<int> m_index;
    std::vector<double> m_value;
};

}  // namespace

bool JudgedPerPixel(int region, const DoseCriterion& c) {
    // At-least criteria are always judged per pixel; at-most criteria are judged per pixel only at
    // 100 %.
    return SenseOfRegion(region) == CriterionSense::AtLeast || c.second >= 100;
}

bool MinutesSolution::feasible() const {
    return solved && std::all_of(shortfall.begin(), shortfall.end(), [](double s) { return s <= 1e-6; });
}

MinutesSolution SolveMinutes(const MinutesProblem& problem) {
    // GLPK's terminal output is switched off; every call builds a new model, and the deleter frees
    // it.
    glp_term_out(GLP_OFF);
    Model model(problem);
    return model.solve();
}

std::string CriterionName(int region, const DoseCriterion& criterion) {
    const bool atLeast = SenseOfRegion(region) == CriterionSense::AtLeast;
    // Gives "name (min >= limit Gy)" for at-least regions and "name (dose at percent % <= limit
    // Gy)" for the others.
    return std::string(kRegionNamesEnglish[std::size_t(region)]) + " (" + (atLeast ? "min >= " : "dose at ") +
           (atLeast ? formatGeneral(criterion.first) + " Gy)"
                    : formatGeneral(criterion.second) + " % <= " + formatGeneral(criterion.first) + " Gy)");
}

void ReleaseSolverMemory() {
    // This frees all of GLPK's memory, so it must not run while any Model is still alive.
    glp_free_env();
}

}  // namespace beamlab::planning
