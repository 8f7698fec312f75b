/*
 * Gives the preprocessor the repetition it lacks: a recursive for-each, and numbered parameter and
 * argument lists. The recursion works by deferral: a step leaves behind a call that is not yet
 * complete, and the nested COM_PP_EXPAND macros scan the text again until no step is left. The
 * numbered lists are chains in which each arity from 2 up adds one item to the list below it.
 */
#pragma once
// Preprocessor helpers of the interface table macros: a for-each over up to
// 256 entries, and parameter lists of a given arity (up to 24).

#define COM_PP_PARENS ()
// Each level sends its text four times through the level below, which gives 4 * 4 * 4 * 4 = 256
// passes through COM_PP_EXPAND1. The levels need names of their own, because a macro is not
// expanded again inside its own replacement text. A list too long for these scans leaves a
// COM_PP_FOR_EACH_AGAIN in the code, which then does not compile.
#define COM_PP_EXPAND(...)                                                                         \
    COM_PP_EXPAND4(COM_PP_EXPAND4(COM_PP_EXPAND4(COM_PP_EXPAND4(__VA_ARGS__))))
#define COM_PP_EXPAND4(...)                                                                        \
    COM_PP_EXPAND3(COM_PP_EXPAND3(COM_PP_EXPAND3(COM_PP_EXPAND3(__VA_ARGS__))))
#define COM_PP_EXPAND3(...)                                                                        \
    COM_PP_EXPAND2(COM_PP_EXPAND2(COM_PP_EXPAND2(COM_PP_EXPAND2(__VA_ARGS__))))
#define COM_PP_EXPAND2(...)                                                                        \
    COM_PP_EXPAND1(COM_PP_EXPAND1(COM_PP_EXPAND1(COM_PP_EXPAND1(__VA_ARGS__))))
#define COM_PP_EXPAND1(...) __VA_ARGS__

// macro(context, entry) for every entry.
#define COM_PP_FOR_EACH(macro, context, ...)                                                       \
    __VA_OPT__(COM_PP_EXPAND(COM_PP_FOR_EACH_HELPER(macro, context, __VA_ARGS__)))
// COM_PP_FOR_EACH_AGAIN is followed here by COM_PP_PARENS, not by a parenthesis, so this scan
// leaves it alone; the next one sees COM_PP_FOR_EACH_AGAIN () and goes on. For the entries x, y
// one scan gives macro(context, x), a later one macro(context, y), and __VA_OPT__ then ends the
// chain.
#define COM_PP_FOR_EACH_HELPER(macro, context, entry, ...)                                         \
    macro(context, entry)                                                                          \
        __VA_OPT__(COM_PP_FOR_EACH_AGAIN COM_PP_PARENS(macro, context, __VA_ARGS__))
#define COM_PP_FOR_EACH_AGAIN() COM_PP_FOR_EACH_HELPER

#define COM_PP_REMOVE_PARENS(...) __VA_ARGS__
// The arguments are expanded before `macro` is called, so one that expands to "a, b" arrives there
// as two.
#define COM_PP_CALL(macro, ...) macro(__VA_ARGS__)

// COM_PP_PARAMETERS_2(m) gives "MethodParameter<m, 0> a0, MethodParameter<m, 1> a1";
// COM_PP_ARGUMENTS_2 gives "a0, a1".
#define COM_PP_PARAMETERS_0(m)
#define COM_PP_PARAMETERS_1(m) MethodParameter<m, 0> a0
// The number in the name is a count, while index and name start at 0: the last parameter is always
// one less.
#define COM_PP_PARAMETERS_2(m) COM_PP_PARAMETERS_1(m), MethodParameter<m, 1> a1
#define COM_PP_PARAMETERS_3(m) COM_PP_PARAMETERS_2(m), MethodParameter<m, 2> a2
#define COM_PP_PARAMETERS_4(m) COM_PP_PARAMETERS_3(m), MethodParameter<m, 3> a3
#define COM_PP_PARAMETERS_5(m) COM_PP_PARAMETERS_4(m), MethodParameter<m, 4> a4
#define COM_PP_PARAMETERS_6(m) COM_PP_PARAMETERS_5(m), MethodParameter<m, 5> a5
#define COM_PP_PARAMETERS_7(m) COM_PP_PARAMETERS_6(m), MethodParameter<m, 6> a6
#define COM_PP_PARAMETERS_8(m) COM_PP_PARAMETERS_7(m), MethodParameter<m, 7> a7
#define COM_PP_PARAMETERS_9(m) COM_PP_PARAMETERS_8(m), MethodParameter<m, 8> a8
#define COM_PP_PARAMETERS_10(m) COM_PP_PARAMETERS_9(m), MethodParameter<m, 9> a9
#define COM_PP_PARAMETERS_11(m) COM_PP_PARAMETERS_10(m), MethodParameter<m, 10> a10
#define COM_PP_PARAMETERS_12(m) COM_PP_PARAMETERS_11(m), MethodParameter<m, 11> a11
#define COM_PP_PARAMETERS_13(m) COM_PP_PARAMETERS_12(m), MethodParameter<m, 12> a12
#define COM_PP_PARAMETERS_14(m) COM_PP_PARAMETERS_13(m), MethodParameter<m, 13> a13
#define COM_PP_PARAMETERS_15(m) COM_PP_PARAMETERS_14(m), MethodParameter<m, 14> a14
#define COM_PP_PARAMETERS_16(m) COM_PP_PARAMETERS_15(m), MethodParameter<m, 15> a15

#define COM_PP_PARAMETERS_17(m) COM_PP_PARAMETERS_16(m), MethodParameter<m, 16> a16
#define COM_PP_PARAMETERS_18(m) COM_PP_PARAMETERS_17(m), MethodParameter<m, 17> a17
#define COM_PP_PARAMETERS_19(m) COM_PP_PARAMETERS_18(m), MethodParameter<m, 18> a18
#define COM_PP_PARAMETERS_20(m) COM_PP_PARAMETERS_19(m), MethodParameter<m, 19> a19
#define COM_PP_PARAMETERS_21(m) COM_PP_PARAMETERS_20(m), MethodParameter<m, 20> a20
#define COM_PP_PARAMETERS_22(m) COM_PP_PARAMETERS_21(m), MethodParameter<m, 21> a21
#define COM_PP_PARAMETERS_23(m) COM_PP_PARAMETERS_22(m), MethodParameter<m, 22> a22
#define COM_PP_PARAMETERS_24(m) COM_PP_PARAMETERS_23(m), MethodParameter<m, 23> a23

#define COM_PP_ARGUMENTS_0
#define COM_PP_ARGUMENTS_1 a0
// The names must stay those of COM_PP_PARAMETERS_n, whose parameters these lists pass on.
#define COM_PP_ARGUMENTS_2 COM_PP_ARGUMENTS_1, a1
#define COM_PP_ARGUMENTS_3 COM_PP_ARGUMENTS_2, a2
#define COM_PP_ARGUMENTS_4 COM_PP_ARGUMENTS_3, a3
#define COM_PP_ARGUMENTS_5 COM_PP_ARGUMENTS_4, a4
#define COM_PP_ARGUMENTS_6 COM_PP_ARGUMENTS_5, a5
#define COM_PP_ARGUMENTS_7 COM_PP_ARGUMENTS_6, a6
#define COM_PP_ARGUMENTS_8 COM_PP_ARGUMENTS_7, a7
#define COM_PP_ARGUMENTS_9 COM_PP_ARGUMENTS_8, a8
#define COM_PP_ARGUMENTS_10 COM_PP_ARGUMENTS_9, a9
#define COM_PP_ARGUMENTS_11 COM_PP_ARGUMENTS_10, a10
#define COM_PP_ARGUMENTS_12 COM_PP_ARGUMENTS_11, a11
#define COM_PP_ARGUMENTS_13 COM_PP_ARGUMENTS_12, a12
#define COM_PP_ARGUMENTS_14 COM_PP_ARGUMENTS_13, a13
#define COM_PP_ARGUMENTS_15 COM_PP_ARGUMENTS_14, a14
#define COM_PP_ARGUMENTS_16 COM_PP_ARGUMENTS_15, a15
#define COM_PP_ARGUMENTS_17 COM_PP_ARGUMENTS_16, a16
#define COM_PP_ARGUMENTS_18 COM_PP_ARGUMENTS_17, a17
#define COM_PP_ARGUMENTS_19 COM_PP_ARGUMENTS_18, a18
#define COM_PP_ARGUMENTS_20 COM_PP_ARGUMENTS_19, a19
#define COM_PP_ARGUMENTS_21 COM_PP_ARGUMENTS_20, a20
#define COM_PP_ARGUMENTS_22 COM_PP_ARGUMENTS_21, a21
#define COM_PP_ARGUMENTS_23 COM_PP_ARGUMENTS_22, a22
#define COM_PP_ARGUMENTS_24 COM_PP_ARGUMENTS_23, a23
