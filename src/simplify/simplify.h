// Simplification engine: level normalization, numeric evaluation, comparison,
// fractions, power rewrites and the loops that run the passes.
//
// Pass convention: a rewrite pass takes an expression and a reference to its
// length, changes it in place, returns 1 when it changed something and 0
// otherwise, and leaves level normalization and folding to its caller.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "core/state.h"
#include "core/token.h"

// --- Memos of unchanged expressions ------------------------------------------
//
// The loops call the same routines over and over on expressions that did not
// change in between. A deterministic routine that left an expression exactly
// as it was leaves it so again, under the same modes: a memo remembers the
// last such expression (with the modes the routine reads, and the
// domain_error_ok it left), so that the routine knows it again by one
// comparison instead of walking it. Memos are forgotten at the start of every
// line and by reset_state, so nothing carries over from one line to the next.

// The modes the simplification routines read besides the expression.
struct memo_modes {
    double epsilon;
    bool sign_wildcard;
    bool domain_error_ok;
    bool operator==(const memo_modes&) const = default;
};

// Bumped to forget every memo at once.
extern unsigned memo_epoch;

class unchanged_memo {
   public:
    // reads_modes: whether the routine reads the modes above (and may
    // change domain_error_ok).
    explicit unchanged_memo(bool reads_modes) : reads_modes_(reads_modes) {}

    // Shorter expressions cost less to walk again than to remember.
    static constexpr int MIN_TOKENS = 3;

    // Whether e (n tokens) is the remembered expression, under the same
    // modes. On a hit the caller skips the routine and calls replay.
    bool holds(const token* e, int n) const {
        return n >= MIN_TOKENS && n == n_ && epoch_ == memo_epoch &&
               (!reads_modes_ || modes_ == current_modes()) && same_tokens(e, n);
    }
    // Leaves domain_error_ok as the remembered run left it.
    void replay() const {
        if (reads_modes_) domain_error_ok = modes_after_;
    }
    // Remembers e, which the routine has just left unchanged; modes_before
    // are the modes it started under.
    void remember(const token* e, int n, const memo_modes& modes_before) {
        if (n >= MIN_TOKENS) store(e, n, modes_before, 0);
    }
    // For a routine that reads no modes and leaves its own output as it is:
    // remembers that output and the value the routine returned.
    void remember_output(const token* e, int n, int value) {
        if (n >= MIN_TOKENS) store(e, n, {}, value);
    }
    int value() const { return value_; }

    static memo_modes current_modes() {
        return {
            .epsilon = epsilon, .sign_wildcard = sign_wildcard, .domain_error_ok = domain_error_ok};
    }

   private:
    void store(const token* e, int n, const memo_modes& modes_before, int value);
    bool same_tokens(const token* e, int n) const;
    bool reads_modes_;
    bool modes_after_ = false;
    unsigned epoch_ = 0;  // 0 or stale: holds nothing
    int n_ = 0;
    int value_ = 0;
    memo_modes modes_{};
    token tokens_[MAX_EXPR_TOKENS];
};

#ifdef TARQUEL_INTERNAL_CHECKS
// Keeps an expression to confirm that e is the same (by default: that a
// routine which reported no change left it as it was); aborts with an
// internal error naming the fault otherwise.
class unchanged_witness {
   public:
    unchanged_witness(const token* e, int n);
    void confirm(const token* e, int n,
                 const char* fault = "a pass changed the expression without reporting it") const;

   private:
    int n_;
    token tokens_[MAX_EXPR_TOKENS];
};
#endif

// For a routine that returns non-zero when it changed e and leaves e
// untouched otherwise: runs it unless memo holds e, and remembers e when the
// run changed nothing.
template <class Routine>
int unless_unchanged(unchanged_memo& memo, const token* e, const int& n, Routine routine) {
    if (memo.holds(e, n)) {
        memo.replay();
        return 0;
    }
    const memo_modes modes = unchanged_memo::current_modes();
#ifdef TARQUEL_INTERNAL_CHECKS
    const unchanged_witness witness(e, n);
#endif
    const int changed = routine();
    if (!changed) {
#ifdef TARQUEL_INTERNAL_CHECKS
        witness.confirm(e, n);
#endif
        memo.remember(e, n, modes);
    }
    return changed;
}

// Forgets what every memo holds.
void forget_unchanged_exprs();

// --- Remembered outcomes of the loops ---------------------------------------
//
// Within one line the loops meet inputs they have already simplified: the
// solver simplifies both sides again after every step, and factoring and the
// GCD simplify the same parts more than once. A loop whose result depends only
// on its input, its options and the modes below answers such an input from a
// memo of its last few outcomes. Such a loop prints nothing but its debug
// displays (no memo is used while a debug level is set) and leaves nothing
// behind but its result and domain_error_ok (what the comparison and the GCD
// leave in sign_differs and gcd_steps is read only right after their own
// calls); an abort remembers nothing.

// What the loops read besides the expression and their options.
struct outcome_modes {
    memo_modes simplify;
    bool numerators_only;
    bool keep_fractions;
    bool operator==(const outcome_modes&) const = default;
};

// A loop's options, packed so that different options never compare equal
// (a number by its bits).
struct outcome_key {
    uint64_t flags = 0;
    uint64_t number_bits = 0;
    bool operator==(const outcome_key&) const = default;
};

class outcome_memo {
   public:
    // Short expressions are what the loops meet again; longer ones are not
    // worth their copies.
    static constexpr int MAX_TOKENS = 48;
    static constexpr int SLOTS = 8;

    struct outcome {
        unsigned epoch = 0;  // 0 or stale: holds nothing
        int input_n = 0;
        int output_n = 0;
        int value = 0;
        outcome_key key;
        outcome_modes modes{};
        bool domain_error_ok_after = false;
        token input[MAX_TOKENS];
        token output[MAX_TOKENS];
    };

    static bool applies(int n) {
        return n >= unchanged_memo::MIN_TOKENS && n <= MAX_TOKENS && debug_level == 0;
    }

    // The outcome remembered for input e (n tokens) under key and the
    // current modes, or nullptr.
    const outcome* find(const token* e, int n, const outcome_key& key) const;
    // Makes e the remembered output, leaves domain_error_ok as the run left
    // it and returns the run's value.
    static int replay(const outcome& o, token* e, int& n);
    // Remembers that input (input_n tokens), run under key and modes, gave e
    // (n tokens) and value, and left domain_error_ok as it is now.
    void store(const token* input, int input_n, const outcome_key& key, const outcome_modes& modes,
               const token* e, int n, int value);

    static outcome_modes current_modes() {
        return {.simplify = unchanged_memo::current_modes(),
                .numerators_only = numerators_only,
                .keep_fractions = keep_fractions};
    }

#ifdef TARQUEL_INTERNAL_CHECKS
    // Aborts with an internal error unless a run that gave e (n tokens) and
    // value, leaving domain_error_ok as it is now, agrees with o.
    static void confirm(const outcome& o, const token* e, int n, int value);
#endif

   private:
    outcome slots_[SLOTS];
    int next_ = 0;
};

// Runs routine(e, n) unless memo remembers its outcome for this input under
// key; remembers the outcome of a run. Internal-check builds run the routine
// on a hit as well and compare.
template <class Routine>
int remembered_outcome(outcome_memo& memo, token* e, int& n, const outcome_key& key,
                       Routine routine) {
    if (!outcome_memo::applies(n)) return routine(e, n);
    if (const outcome_memo::outcome* hit = memo.find(e, n, key)) {
#ifdef TARQUEL_INTERNAL_CHECKS
        const outcome_memo::outcome remembered = *hit;
        token run[MAX_EXPR_TOKENS];
        int run_n = n;
        block_move(run, e, n);
        const int run_value = routine(run, run_n);
        outcome_memo::confirm(remembered, run, run_n, run_value);
        return outcome_memo::replay(remembered, e, n);
#else
        return outcome_memo::replay(*hit, e, n);
#endif
    }
    const int input_n = n;
    token input[outcome_memo::MAX_TOKENS];
    block_move(input, e, n);
    const outcome_modes modes = outcome_memo::current_modes();
    const int value = routine(e, n);
    memo.store(input, input_n, key, modes, e, n, value);
    return value;
}

// A lone operand at level 1 is what every pass leaves it, so the loops and
// the unfactoring routines hand it back at once; not when the debug level
// asks to see their steps.
inline bool is_settled_operand(const token* e, int n) {
    return n == 1 && e[0].level == 1 && e[0].kind != TOK_OPERATOR && debug_level < 5;
}

// --- Level normalization and integrity checks ------------------------------

// Brings the levels of e back to canonical form in place: no redundant depth,
// no sum directly inside a sum, no product or quotient directly inside one,
// and a negation (-1 times a sum) inside a sum distributed over that sum.
// Returns the op_code at level 1 (0 for one operand). Aborts with code 13 on
// a bad length.
int organize(token* e, int n);

// Lowers every token from first to last by one; with flip, inverts each
// operator that lands on level (+ <-> -, * <-> /).
void lower_group(token* first, token* last, int level, bool flip);

// Checks the token format and puts groups in canonical order (a sum does not
// lead with a negative constant when a plus term can lead instead; factors
// come before the first divisor). Returns 1 when it reordered anything.
// Prints "Expression is corrupt!" and aborts with code 13 on a broken array.
// Uses scratch_expr.
int check_expression(token* e, int n);

// Exchanges the terms of a sum at level starting at first and at second,
// keeping everything between them in place. Uses scratch_expr.
void swap_terms(token* e, int n, int level, int first, int second);

// True when e is a well-formed expression: odd length within the limit,
// operands and operators alternating, levels >= 1, every operator's
// neighbours at least as deep, and one operator class per group level (a
// power or factorial alone). Never prints or aborts.
bool is_valid_expression(const token* e, int n);

// --- Fractions and numeric gcd ----------------------------------------------

// fmod(large, small) for 0 < small <= large, bit for bit, without the
// library's long division where the quotient is below 2^52: the rounded
// quotient is then the true one or one above it, so large - quotient * small
// is representable and one fused multiply-add gives it exactly (a negative
// result means one too many, and adding small back is exact too).
double exact_remainder(double large, double small);

// Greatest common divisor of |a| and |b| within the relative tolerance
// epsilon, or 0.0 when there is none (a negligible argument, or no
// convergence in 49 remainder steps). Writes gcd_steps at every step.
double gcd(double a, double b);

// Rounds half away from zero to a whole double (add or subtract 0.5, then
// truncate).
double round_whole(double x);

// Sets num = x and den = 1, then returns 1 with num/den when x is not an
// integer and equals num/den exactly with |num| < 10^7 and 2 <= den < 10^7.
int double_to_fraction(double x, double& num, double& den);

// Whether a negative base raised to exponent has a real root: the exponent is
// exactly p/q with q odd. negative tells whether that root is below 0 (p
// odd): (-8)^(1/3) is -2, (-8)^(2/3) is 4.
bool is_real_odd_root(double exponent, bool& negative);

// 0.75*x -> 3*x/4;  x + 0.5 -> x + (1/2). Divisors are left alone. May grow
// the expression; aborts through error_too_big past the limit.
void make_fractions(token* e, int& n);

// --- Comparison ---------------------------------------------------------------

// 1 when the two ranges (top operators at level1 and level2) are equal up to
// the order of terms and factors, with differs set when one is the negative
// of the other; 0 otherwise. Constants match within epsilon; with
// sign_wildcard set any two sign variables match. Never modifies either.
int compare_recurse(const token* e1, int len1, int level1, const token* e2, int len2, int level2,
                    bool& differs);

// compare_recurse on two whole expressions; callers usually pass sign_differs.
int compare_exprs(const token* e1, int len1, const token* e2, int len2, bool& differs);

// A digest of the variables of a range, blind to their order (with
// sign_wildcard set all sign variables count alike). Ranges that compare
// equal hold the same variables, so different digests mean unequal ranges;
// equal digests prove nothing.
uint64_t variable_digest(const token* e, int len);

// variable_digest that also tells where each variable sits: in how many
// power bases, exponents and divisors. Comparison matches a power's base and
// exponent in place and divisors only with divisors, so ranges that compare
// equal agree on this digest too.
uint64_t variable_role_digest(const token* e, int len);

// --- Numeric evaluation -------------------------------------------------------

// Evaluates left op right for two constants of one group into left. prev_op
// is the operator in front of the left constant (a local 0 when it opens its
// group) and is rewritten for sums and for a divisor turned into a factor.
// A negative base with a fractional exponent is left alone with
// domain_error_ok clear, for the caller to handle. Returns 0 only for an
// unknown op; numeric faults abort with code 2.
int calc(int16_t& prev_op, double& left, int op, double right);

// What fold_constants does with an even root of a negative constant.
struct fold_options {
    bool make_imaginary = false;  // rewrite it with i#; otherwise stop the group there
};

// Folds every constant found directly at a group's level into the group's
// first constant, recursively. Returns bit 0 when a pair was folded and bit 1
// when a power of a negative constant was rewritten with i# (the caller must
// run it again). Without make_imaginary such a power stops the group's fold.
int fold_constants(token* e, int& n, const fold_options& opts = {});

// Removes arithmetic identities (x+0, x*1, x/1, x^1, x^0, 1^x, 0*x, 0/x) and
// normalizes signs and constant placement. Returns 1 when it removed
// something; sign flips, constant moves and divisor conversions alone do not
// count. A constant zero divisor aborts.
int elim_identities(token* e, int& n);

// 1 when fmod(x, 2.0) is exactly 0.0.
int is_even(double x);

// --- Power and imaginary-unit rewrites -----------------------------------------

// (x^y)^z -> x^(y*z), for every power whose base is a power.
int power_of_power(token* e, int& n);

// neg_exponent on every power; only when none applied, split_const_exponent
// on every power. May grow the expression (aborts past the limit).
int simp_exponents(token* e, int& n);

// i#^(2m) -> (-1)^m;  i#^3 -> i#*-1;  sign^3 -> sign^1;  (-1*x)^2 -> (1*x)^2.
int reduce_unit_powers(token* e, int& n);

// x/i# -> x*-1*i#;  x/(a+b*i#) -> x/((a+b*0)^2+(b*1)^2)*(a+b*(-1*i#)).
// Rewrites at most one division per call. Uses scratch_expr.
int complex_division(token* e, int& n);

// --- Unfactoring ------------------------------------------------------------
//
// Multiplying out, in place. Every routine returns 1 when it changed the
// expression and aborts through error_too_big before growing it past the
// limit. Expansions are assembled in scratch_expr. The passes name themselves
// on stdout at debug level 5 and above.

// What uf_scan expands.
enum : int {
    UF_KIND_ALL = 0,     // product bases, otherwise repeated products
    UF_KIND_TIMES = 1,   // products over a sum factor
    UF_KIND_POWER = 2,   // powers of products
    UF_KIND_PPLUS = 4,   // powers with a sum exponent
    UF_KIND_REPEAT = 6,  // constant exponents above 1 as repeated products
};

// (a*b/c)^e -> a^e*b^e/c^e, to a fixed point.
int uf_power(token* e, int& n);

// x^(a+b-c) -> x^a*x^b/x^c, to a fixed point.
int uf_pplus(token* e, int& n);

// (x+1)^3 -> (x+1)*(x+1)*(x+1);  x^2.5 -> x^0.5*x*x;  x^3 stays. Fixed point.
int uf_repeat(token* e, int& n);

// a*(b+c)*d -> a*b*d + a*c*d, to a fixed point, never distributing over a
// divisor. Outside numerators_only it first gathers each product's divisors
// into one, and with keep_fractions it keeps a numerator over a sum divisor
// together, so both sides of such a fraction are multiplied out separately.
int uf_times(token* e, int& n);

// Powers of products (otherwise repeated products) to a fixed point, then
// uf_times.
int ufactor(token* e, int& n);

// uf_times, then simp_terms_loop and uf_times again until uf_times changes
// nothing; the terms loop runs at least once.
int uf_times_loop(token* e, int& n);

// The full expansion: powers as in ufactor, then uf_times_loop.
int unfactor_expr(token* e, int& n);

// unfactor_expr on both sides of space i; 0 (nothing done) when it is empty.
int unfactor_space(int i);

// One scan of e expanding every group whose operator suits kind (UF_KIND_*);
// after an expansion the scan resumes inside the rewritten group.
int uf_scan(token* e, int& n, int kind);

// Raises by two the dividend of every division whose divisor is or holds a
// sum, so the dividend is expanded on its own. Returns 1 when it raised any.
int protect_numerators(token* e, int n);

// Lets unfactoring multiply out fractions too for its lifetime; fractions are
// kept again on any exit, an abort included.
struct fractions_expanded {
    fractions_expanded() { keep_fractions = false; }
    ~fractions_expanded() { keep_fractions = true; }
    fractions_expanded(const fractions_expanded&) = delete;
    fractions_expanded& operator=(const fractions_expanded&) = delete;
};

// --- Loops and entry simplification -------------------------------------------
// The loops run passes until a whole cycle changes nothing; none has an
// iteration limit, and each polls for Ctrl-C (abort 13) once per cycle. Any
// of them may abort through error_too_big or the consistency checks.

// The internal-checks build validates e after every pass a loop calls: a
// malformed array prints "Internal error: <pass> left an invalid
// expression." and aborts with code 13, so a corrupting pass is caught at
// the pass. Returns changed, so a loop can test a pass through it; in normal
// builds that is all it does. n is read after the pass has run.
#ifdef TARQUEL_INTERNAL_CHECKS
int checked_pass(int changed, const token* e, const int& n, const char* pass);
#else
inline int checked_pass(int changed, const token*, const int&, const char*) {
    return changed;
}
#endif

// What normalize_to_fixed_point runs besides organize, fold_constants,
// elim_identities and power_of_power.
struct normalize_options {
    bool make_imaginary = true;    // folding may turn even roots of negatives into i#
    bool merge_exponents = false;  // merge_common_exponents after the others
};

// organize, then the first of fold_constants (only a result of 2 or more
// counts), elim_identities, power_of_power and the optional passes that
// changes something starts again, until none does.
void normalize_to_fixed_point(token* e, int& n, const normalize_options& opts = {});

// organize, fold_constants, elim_identities and power_of_power to a fixed
// point, then check_expression once (and the fixed point again when it
// reordered). Shows e at debug levels 6 (before) and 5 (after).
void simp_loop(token* e, int& n);

// simp_loop with simp_exponents, then merge_common_bases, reduce_unit_powers,
// merge_like_terms, complex_division until none changes. Returns the number
// of cycles (1 when none of those four changed anything).
int simp_terms_loop(token* e, int& n);

// Which factors pull_common_divisors and pull_common_factors may pull out.
struct factor_filter {
    // 0: any factor; VB_EXACT_MATCH: any, but exact matches only and no
    // splitting of powers; otherwise only factors that hold this variable.
    int32_t var = 0;
    // With a variable, the exponent the pulled factor must have (0.0 or 1.0:
    // any); 1.0 also forbids splitting symbolic exponents.
    double power = 0.0;
};

// Whether and where the full loop adds fractions.
enum class fraction_mode {
    none,
    nested_sums,  // add_fractions_pass on sums inside a quotient or power
    any_sum,      // add_fractions_pass and extract_constant_factor on any sum
};

// What the full loop runs besides the passes it always runs.
struct elim_options {
    factor_filter pull = {};       // for pull_common_divisors/pull_common_factors
    bool merge_exponents = false;  // merge_common_exponents at the end of each cycle
    fraction_mode fractions = fraction_mode::none;
    bool merge_bases = true;  // merge_common_bases; false: div_itself instead
};

// The full loop: simp_loop, then the first of simp_exponents, merge_common_bases
// (or div_itself), reduce_unit_powers, merge_like_terms,
// extract_constant_factor, pull_common_divisors, pull_common_factors,
// complex_division and the optional passes of opts that changes something
// starts again. Always returns 0.
int elim_loop(token* e, int& n, const elim_options& opts);

// simp_terms_loop and pull_common_factors(pull) until the latter changes
// nothing.
void pull_factors_loop(token* e, int& n, const factor_filter& pull = {});

// simp_terms_loop, then extract_constant_factor or pull_common_divisors(pull),
// until neither changes anything.
void pull_divisors_loop(token* e, int& n, const factor_filter& pull = {});

// simp_loop, then simp_exponents, div_itself, reduce_unit_powers,
// merge_like_terms, extract_constant_factor, pull_common_divisors(pull), until
// none changes anything.
void divisors_elim_loop(token* e, int& n, const factor_filter& pull = {});

// One distinct variable of an expression and how often it occurs.
struct var_count {
    int32_t code;
    int16_t count;
};

// Capacity of a variable table.
constexpr int MAX_VAR_TABLE = 200;

// Smallest var_code in e above previous (any, when has_previous is clear);
// 0 when there is none, otherwise 1 with the code and its count in out.
int next_variable(const token* e, int n, bool has_previous, int32_t previous, var_count& out);

struct var_table_options {
    bool warn = true;  // say so when a variable past the capacity turns up
};

// Fills table (MAX_VAR_TABLE entries) with the distinct variables of e in
// ascending var_code order and returns how many. Past the capacity it keeps
// the smallest, printing "Warning: Too many variables!" when opts.warn.
int build_var_table(const token* e, int n, var_count* table, const var_table_options& opts = {});

// More occurrences first; equal counts by smaller var_code first.
void sort_by_count(var_count* table, int count);

// Collects terms variable by variable, the most frequent variable first.
// Prints "Warning: Too many variables!" past 200 distinct variables and
// goes on with the 200 smallest var_codes.
void collect_by_variables(token* e, int& n);

// x*y/x -> 1*y;  x*y/(-1*x) -> -1*y, whole factors only, a divisor never
// against another divisor. Returns 1 when it cancelled anything. A corrupt
// operator position prints "Optimization error." and leaves that group.
int div_itself(token* e, int& n);
int div_itself(token* e, int& n, int start, int level);

// simplify_basic on both sides of space i; "Undefined equation." when empty.
void simplify_entry_space(int i);

// The light simplification: the full loop with no variable preference,
// merging exponents and bases, no fraction addition.
void simplify_basic(token* e, int& n);

// simplify_basic and the full expansion, twice over: brings an expression
// without variables to a constant or to a complex number written as simply
// as the engine can (calculate shows each result in this form).
void reduce_numeric(token* e, int& n);

// What simplify_div runs besides the full loop with fraction addition.
struct div_options {
    bool merge_exponents = false;  // merge_common_exponents in every cycle
};

// The full loop with fraction addition in nested sums.
void simplify_div(token* e, int& n, const div_options& opts);

// The full loop pulling only factors that hold v; simplify_basic when v is 0.
void factor_expr(token* e, int& n, int32_t v);

// --- Pair walkers -------------------------------------------------------------
//
// "Every pair of terms" and "every pair of factors", written once: the walker
// owns the level and operator-position arithmetic and the restart after a
// change; a pass supplies only the routine that tries one pair.

// Tries the operand at i1 (len1 tokens) with the later operand at i2 (len2)
// of the group that starts at loc; L is one level deeper than the group. On
// success it has replaced the first operand, removed the second with its
// operator, updated n and returns 1; otherwise e is untouched and it
// returns 0.
using pair_routine = int (*)(token* e, int& n, int loc, int i1, int len1, int i2, int len2, int L,
                             const void* ctx);

// A digest of one operand (len tokens at e). Two operands whose keys differ
// can never combine, so a walk given a key tries only pairs with equal keys.
using operand_key = uint64_t (*)(const token* e, int len);

// Which groups a pair walk combines in.
enum class group_class { sum, product };

// When the group at level starting at loc is of class cls, tries every
// ordered pair of its operands (first left to right, then each later one
// left to right; after a success the combined first operand is tried again
// with the one after it). Returns 1 when a pair combined, without looking
// deeper; otherwise walks the groups inside and returns 1 when any changed.
int group_pairs_walk(token* e, int& n, int loc, int level, group_class cls, pair_routine try_pair,
                     const void* ctx, operand_key key = nullptr);

// How many operators of e are op_a or op_b, counting no further than enough.
int count_operators(const token* e, int n, int op_a, int op_b, int enough);

// Called on a parenthesized group at its level; 1 when it changed e.
using group_visitor = int (*)(token* e, int& n, int loc, int level, const void* ctx);

// Whether visit_subgroups goes on after a visit that changed e.
struct visit_options {
    bool first_change_only = false;  // stop at the first visit that changed e
};

// Calls visit on each run deeper than level inside the group at level that
// starts at loc, left to right, at level+1. Returns 1 when any call did.
int visit_subgroups(token* e, int& n, int loc, int level, group_visitor visit, const void* ctx,
                    const visit_options& opts = {});

// op_code of the first operator at exactly level in the group that starts at
// loc, or 0 when the group has none (a lone operand).
int group_operator(const token* e, int n, int loc, int level);

// Index just past the group at level that holds the token at from: the first
// token from there on that lies below level, or n.
int group_end(const token* e, int n, int from, int level);

// Index just past the operand that starts at start in a group at level: the
// first operator at or below level, or n.
int operand_end(const token* e, int n, int start, int level);

// Another operand of the group at level follows the operator position op.
bool has_next_operand(const token* e, int n, int op, int level);

// Index just past the factor that starts at start inside [start, end): the
// first OP_TIMES or OP_DIVIDE at exactly level, or end.
int factor_end(const token* e, int end, int start, int level);

// The OP_TIMES or OP_DIVIDE before the factor at start, OP_TIMES when the
// factor opens its range at first.
int factor_operator(const token* e, int first, int start);

// [start, end) is a single constant: pair routines never combine those.
bool is_lone_constant(const token* e, int start, int end);

// Index of the first OP_POWER at exactly level in [start, end), or -1.
int find_power(const token* e, int start, int end, int level);

// Appends tokens to a combined term under construction (in scratch_expr).
// Every append checks first that the term stays within MAX_EXPR_TOKENS and
// otherwise leaves through error_too_big.
struct term_builder {
    token* out;
    int len;
};
void put_constant(term_builder& b, double value, int level);
void put_operator(term_builder& b, int op, int level);
void put_variable(term_builder& b, int32_t code, int level);
// Copies count tokens from src, each raised by raise levels.
void put_copy(term_builder& b, const token* src, int count, int raise);

// Replaces the operand at i1 (len1 tokens) by the len combined tokens and
// removes the later operand at i2 (len2) with the operator before it.
// Aborts through error_too_big when the result would pass the limit.
void splice_pair(token* e, int& n, int i1, int len1, int i2, int len2, const token* combined,
                 int len);

// --- Division rewrites of the simplify command ------------------------------
//
// One scan each, in place; the output is raw and left to the caller's loops.
// Each may grow the expression by two tokens per rewrite and aborts through
// error_too_big before passing the limit.

// X / y^z -> X * y^(-1*z) for every power divided alone whose exponent is not
// one constant. Returns 1 when it rewrote any.
int div_power_to_neg_exponent(token* e, int& n);

// X / y^z -> X * (1/y)^z for every power divided alone. Returns 1 when it
// rewrote any.
int div_power_to_reciprocal(token* e, int& n);

// -3*x -> 3/-1*x;  -0.5/y -> 0.5/-1/y, for every negative constant followed
// by a multiplicative operator at its own level, except in the base of a
// power whose exponent is not a whole constant ((-3*x)^0.5 stays).
void neg_coefficient_to_divide(token* e, int& n);

// --- The simplify sequence and its commands -----------------------------------

// i# -> (-1)^0.5 everywhere, then normalization, folding (without making i#
// again), identities, powers of powers and common exponents to a fixed point,
// so that i#*x^0.5 ends as (-1*x)^0.5. Aborts through error_too_big.
void imaginary_to_power(token* e, int& n);

// The simplify command's fixed sequence: expansions and collections in turn,
// a complex normal form, fractions, collection by variables, and finally the
// polynomial passes until none applies. smart tries smart division first.
// Leaves keep_fractions set. May abort (too big, consistency, Ctrl-C).
void simplify_sequence(token* e, int& n, bool smart);

// simplify_sequence on both sides of space i; 0 when the space is empty.
int simplify_space(int i, bool smart);

// Command handlers: 1 on success, 0 on an argument error.
int simplify_cmd(char* args);
int factor_cmd(char* args);
int unfactor_cmd(char* args);
int factorint_cmd(char* args);
