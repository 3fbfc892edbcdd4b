// The tokenizer: names, typed constants, strings, comments and positions.
#include "tools/qbrun/lexer.h"

#include <gtest/gtest.h>

namespace qbkit::qbrun {
namespace {

Token only_token(std::string_view source) {
    const std::vector<Token> tokens = tokenize(source);
    EXPECT_EQ(tokens.size(), 3u) << source;  // the token, end of line, end of file
    return tokens.empty() ? Token{} : tokens[0];
}

TEST(Lexer, ConstantsTakeTheTypeOfTheirForm) {
    struct Case {
        const char* text;
        Type type;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {"1",          Type::integer, 1},       {"32767",      Type::integer, 32767},
        {"32768",      Type::long_,   32768},   {"2147483648", Type::double_, 2147483648.0},
        {"1.5",        Type::single,  1.5},     {".5",         Type::single,  0.5},
        {"1234567.",   Type::single,  1234567}, {"12345678.",  Type::double_, 12345678},
        {"1E3",        Type::single,  1000},    {"1D3",        Type::double_, 1000},
        {"2.5E-2",     Type::single,  0.025f},  {"5%",         Type::integer, 5},
        {"5&",         Type::long_,   5},       {"5!",         Type::single,  5},
        {"5#",         Type::double_, 5},       {"&HFF",       Type::integer, 255},
        {"&HFFFF",     Type::integer, -1},      {"&H10000",    Type::long_,   65536},
        {"&HFFFF&",    Type::long_,   65535},   {"&O777",      Type::integer, 511},
        {"&17",        Type::integer, 15},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Token t = only_token(c.text);
        EXPECT_EQ(t.kind, TokenKind::number) << c.text;
        EXPECT_EQ(t.number.type, c.type) << c.text;
        EXPECT_DOUBLE_EQ(t.number.number(), c.value) << c.text;
    }
}

TEST(Lexer, NamesAreUpperCasedWithTheirSuffix) {
    const std::vector<Token> t = tokenize("print Mid$(a$, 2) count% x.y#\n");
    ASSERT_GE(t.size(), 10u);
    EXPECT_EQ(t[0].text, "PRINT");
    EXPECT_EQ(t[1].text, "MID$");
    EXPECT_TRUE(t[2].is_symbol("("));
    EXPECT_EQ(t[3].text, "A$");
    EXPECT_EQ(t[7].text, "COUNT%");
    EXPECT_EQ(t[8].text, "X.Y#");
}

TEST(Lexer, CommentsAndRemEndTheLine) {
    const std::vector<Token> t = tokenize("a = 1 ' note\rREM all of it\r\nb = \"it's\" : rem x\n");
    std::vector<std::string> texts;
    for (const Token& token : t)
        if (token.kind != TokenKind::end_of_line && token.kind != TokenKind::end_of_file)
            texts.push_back(token.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", "=", "1", "B", "=", "it's", ":"}));
}

TEST(Lexer, DataItemsStayTextUpToAColonOutsideQuotes) {
    const std::vector<Token> t = tokenize("DATA 1, \"a:b\", x y: PRINT\n");
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0].text, "DATA");
    EXPECT_EQ(t[1].kind, TokenKind::data);
    EXPECT_EQ(t[1].text, " 1, \"a:b\", x y");
    EXPECT_TRUE(t[2].is_symbol(":"));
    EXPECT_EQ(t[3].text, "PRINT");
}

TEST(Lexer, TokensKnowTheirLineAndColumn) {
    const std::vector<Token> t = tokenize("x=1\r\n  y <= 20\n");
    // x = 1 EOL y <= 20 EOL EOF
    ASSERT_EQ(t.size(), 9u);
    EXPECT_EQ(t[4].text, "Y");
    EXPECT_EQ(t[4].line, 2);
    EXPECT_EQ(t[4].column, 3);
    EXPECT_TRUE(t[5].is_symbol("<="));
    EXPECT_EQ(t[5].column, 5);
}

TEST(Lexer, AStringWithoutItsQuoteEndsAtTheLineEnd) {
    const std::vector<Token> t = tokenize("PRINT \"open\nPRINT");
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[1].kind, TokenKind::string);
    EXPECT_EQ(t[1].text, "open");
    EXPECT_EQ(t[2].kind, TokenKind::end_of_line);
}

TEST(Lexer, RelationalOperatorsWrittenEitherWayRound) {
    struct Case {
        const char* source;
        const char* symbol;
    };
    // clang-format off
    const Case cases[] = {
        {"a <> b", "<>"}, {"a >< b", "<>"},
        {"a <= b", "<="}, {"a =< b", "<="},
        {"a >= b", ">="}, {"a => b", ">="},
        {"a < b",  "<"},  {"a > b",  ">"}, {"a = b", "="},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto t = tokenize(c.source);
        EXPECT_TRUE(t[1].is_symbol(c.symbol)) << c.source << " gave " << t[1].text;
        EXPECT_EQ(t[2].text, "B") << c.source;
    }
}

TEST(Lexer, AReservedWordBeforeAHashIsTheWordAndAFileNumber) {
    struct Case {
        const char* source;
        const char* word;
    };
    // clang-format off
    const Case cases[] = {
        {"PRINT#1", "PRINT"}, {"WRITE#1", "WRITE"}, {"INPUT#1", "INPUT"}, {"GET#1", "GET"},
        {"PUT#1",   "PUT"},   {"FIELD#1", "FIELD"}, {"CLOSE#1", "CLOSE"}, {"LOCK#1", "LOCK"},
        {"WIDTH#1", "WIDTH"}, {"AS#1",    "AS"},    {"print#1", "PRINT"},
    };
    // clang-format on
    for (const Case& c : cases) {
        const auto t = tokenize(c.source);
        EXPECT_EQ(t[0].text, c.word) << c.source;
        EXPECT_TRUE(t[1].is_symbol("#")) << c.source;
        EXPECT_EQ(t[2].kind, TokenKind::number) << c.source;
    }
    // A variable's # is its DOUBLE suffix.
    const auto t = tokenize("total# = 1");
    EXPECT_EQ(t[0].text, "TOTAL#");
    EXPECT_TRUE(t[1].is_symbol("="));
}

TEST(Lexer, FaultsNameTheirPosition) {
    try {
        tokenize("a = 1\nb = 40000%\n");
        FAIL() << "no error";
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.line, 2);
        EXPECT_EQ(e.column, 5);
    }
    EXPECT_THROW(tokenize("a = `b"), SyntaxError);
}

TEST(Lexer, ReadsATokenAtATimeAndEndsForGood) {
    Lexer lexer("a = 1\nb = `\n");
    for (const char* text : {"A", "=", "1"}) EXPECT_EQ(lexer.next().text, text);
    EXPECT_EQ(lexer.next().kind, TokenKind::end_of_line);
    EXPECT_EQ(lexer.next().text, "B");  // a fault further on is not met yet
    EXPECT_EQ(lexer.next().text, "=");
    EXPECT_THROW(lexer.next(), SyntaxError);

    Lexer unended("x");
    EXPECT_EQ(unended.next().text, "X");
    for (const TokenKind kind :
         {TokenKind::end_of_line, TokenKind::end_of_file, TokenKind::end_of_file})
        EXPECT_EQ(unended.next().kind, kind);
}

}  // namespace
}  // namespace qbkit::qbrun
