// Runs the SQL corpus: files of Oracle statements with their expected rows or errors, in the
// manner of sqllogictest. Each file gets a fresh database whose first user is ADMIN/admin.
//
//   # comment                       (anywhere between records)
//   connect NAME USER PASSWORD      open another connection and make it current
//   connection NAME                 make an open connection current ("main" is the first)
//   disconnect NAME                 close another connection (not the current one)
//   transaction                     start an explicit transaction on the current connection
//   bind NAME VALUE                 bind for the next record: text, n:1.5 or d:2025-03-05
//   statement ok                    SQL up to a blank line must succeed
//   statement rows N                ... and change N rows
//   statement error [PREFIX]        ... must fail with a message starting with PREFIX
//   query [columns]                 SQL up to "----", then the expected CSV rows up to a blank
//                                   line; with "columns" the first row is NAME:TYPE,... where
//                                   TYPE is N (number), T (text), D (date) or B (blob)
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "korva/engine/admin.h"
#include "korva/engine/database.h"
#include "korva/engine/error.h"
#include "korva/engine/value_text.h"

namespace fs = std::filesystem;
using korva::engine::ColumnType;
using korva::engine::Database;
using korva::engine::Value;

namespace {

std::vector<fs::path> corpusFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(KORVA_CORPUS_DIR)) {
        if (entry.path().extension() == ".test")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

char typeLetter(ColumnType type) {
    switch (type) {
        case ColumnType::Number:
            return 'N';
        case ColumnType::Text:
            return 'T';
        case ColumnType::Date:
            return 'D';
        case ColumnType::Blob:
            return 'B';
    }
    return '?';
}

class CorpusRunner {
  public:
    CorpusRunner(const fs::path& file, const fs::path& db_path) : file_(file), db_path_(db_path) {
        korva::engine::createDatabaseFile(db_path_.string(), "ADMIN", "admin");
        open("main", "ADMIN", "admin");
    }

    void run() {
        std::ifstream in(file_);
        ASSERT_TRUE(in) << "cannot read " << file_;
        for (std::string line; std::getline(in, line);) lines_.push_back(line);
        while (next_ < lines_.size()) record();
    }

  private:
    std::string where(std::size_t line_idx) const {
        return file_.filename().string() + ":" + std::to_string(line_idx + 1);
    }

    void open(const std::string& name, const std::string& user, const std::string& password) {
        korva::engine::ConnectParams params;
        params.set("SERVER NAME", db_path_.string());
        params.set("USER NAME", user);
        params.set("PASSWORD", password);
        connections_[name] = Database::open(params);
        current_ = name;
    }

    // Lines from next_ up to (not including) a blank line or the terminator.
    std::string takeSql(const std::string& terminator = "") {
        std::string sql;
        while (next_ < lines_.size() && !lines_[next_].empty() && lines_[next_] != terminator) {
            if (!sql.empty())
                sql += '\n';
            sql += lines_[next_++];
        }
        return sql;
    }

    std::vector<std::string> takeRows() {
        std::vector<std::string> rows;
        while (next_ < lines_.size() && !lines_[next_].empty()) rows.push_back(lines_[next_++]);
        return rows;
    }

    // Executes sql on the current connection; returns the CSV lines of a result set.
    std::vector<std::string> execute(const std::string& sql, bool with_types,
                                     std::int64_t* rows_affected) {
        auto statement = connections_.at(current_)->prepare(sql);
        for (const auto& [name, value] : bindings_) statement->bind(name, value);
        bindings_.clear();
        statement->execute();
        std::vector<std::string> rows;
        if (statement->isQuery()) {
            const auto& columns = statement->columns();
            if (with_types) {
                std::vector<std::string> header;
                for (const auto& column : columns)
                    header.push_back(column.name + ":" + typeLetter(column.type));
                rows.push_back(korva::engine::csvLine(header));
            }
            while (statement->next()) {
                std::vector<std::string> fields;
                for (std::size_t column_idx = 0; column_idx < columns.size(); ++column_idx) {
                    fields.push_back(korva::engine::csvField(statement->value(column_idx)));
                }
                rows.push_back(korva::engine::csvLine(fields));
            }
        }
        if (rows_affected)
            *rows_affected = statement->rowsAffected();
        return rows;
    }

    void record() {
        const std::size_t start = next_;
        const std::string line = lines_[next_++];
        if (line.empty() || line[0] == '#')
            return;
        const auto words = splitWords(line);
        if (words[0] == "connect" && words.size() == 4) {
            open(words[1], words[2], words[3]);
        } else if (words[0] == "connection" && words.size() == 2) {
            ASSERT_TRUE(connections_.count(words[1])) << where(start) << ": unknown connection";
            current_ = words[1];
        } else if (words[0] == "disconnect" && words.size() == 2) {
            ASSERT_TRUE(connections_.count(words[1]) && words[1] != current_)
                << where(start) << ": no other connection " << words[1];
            connections_.erase(words[1]);
        } else if (words[0] == "transaction" && words.size() == 1) {
            connections_.at(current_)->startTransaction();
        } else if (words[0] == "bind" && words.size() >= 3) {
            const std::string value =
                line.substr(line.find(words[2], line.find(words[1]) + words[1].size()));
            bindings_.emplace_back(words[1], korva::engine::parseTaggedValue(value));
        } else if (words[0] == "statement" && words.size() >= 2) {
            statement(start, words, line);
        } else if (words[0] == "query") {
            query(start, words.size() > 1 && words[1] == "columns");
        } else {
            FAIL() << where(start) << ": unknown record \"" << line << "\"";
        }
    }

    void statement(std::size_t start, const std::vector<std::string>& words,
                   const std::string& line) {
        const std::string sql = takeSql();
        if (words[1] == "error") {
            const auto prefix_pos = line.find("error") + 5;
            std::string prefix = line.substr(std::min(prefix_pos + 1, line.size()));
            try {
                execute(sql, false, nullptr);
                ADD_FAILURE() << where(start) << ": expected an error, the statement succeeded\n"
                              << sql;
            } catch (const korva::engine::EngineError& error) {
                EXPECT_TRUE(std::string(error.what()).starts_with(prefix))
                    << where(start) << ": expected \"" << prefix << "\", got \"" << error.what()
                    << "\"";
            }
            return;
        }
        try {
            std::int64_t rows_affected = 0;
            execute(sql, false, &rows_affected);
            if (words[1] == "rows" && words.size() == 3) {
                EXPECT_EQ(std::to_string(rows_affected), words[2]) << where(start) << "\n" << sql;
            }
        } catch (const korva::engine::EngineError& error) {
            ADD_FAILURE() << where(start) << ": " << error.what() << "\n" << sql;
        }
    }

    void query(std::size_t start, bool with_types) {
        const std::string sql = takeSql("----");
        if (next_ < lines_.size() && lines_[next_] == "----")
            ++next_;
        const auto expected = takeRows();
        try {
            const auto actual = execute(sql, with_types, nullptr);
            EXPECT_EQ(actual, expected) << where(start) << "\n" << sql;
        } catch (const korva::engine::EngineError& error) {
            ADD_FAILURE() << where(start) << ": " << error.what() << "\n" << sql;
        }
    }

    fs::path file_;
    fs::path db_path_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    std::map<std::string, std::unique_ptr<Database>> connections_;
    std::string current_;
    std::vector<std::pair<std::string, Value>> bindings_;
};

class Corpus : public ::testing::TestWithParam<fs::path> {};

TEST_P(Corpus, RunsAsExpected) {
    const fs::path dir = fs::temp_directory_path() / ("korva-corpus-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path db_path = dir / (GetParam().stem().string() + ".db");
    fs::remove(db_path);
    {
        CorpusRunner runner(GetParam(), db_path);
        runner.run();
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, Corpus, ::testing::ValuesIn(corpusFiles()), [](const auto& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

}  // namespace
