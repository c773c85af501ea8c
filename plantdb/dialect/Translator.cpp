/*
 * Turns the server's statements into SQLite ones and keeps the results, so a repeated text skips
 * parsing and emitting. A list holds the translations in order of use and a hash index points into
 * it, so both must change together. SET ROLE bypasses this cache and goes into a single slot that
 * the next one overwrites.
 */
#include "plantdb/dialect/Translator.h"

#include "plantdb/dialect/Emitter.h"
#include "plantdb/dialect/Parser.h"

#include <list>
#include <unordered_map>

namespace plantdb::dialect {

UnsupportedSql::UnsupportedSql(const QString& construct)
    : db::Error(QStringLiteral("Construção SQL não suportada pelo banco embutido: ") + construct),
      construct_(construct) {}

QString sqliteName(const QString& qualifiedName) {
    return qualifiedName.toUpper().replace(QLatin1Char('.'), QLatin1String("__"));
}

struct Translator::Impl {
    explicit Impl(const Catalog& c) : catalog(c) {}
    static constexpr size_t capacity = 512;
    const Catalog& catalog;
    // Most recently used first.
    std::list<std::pair<QString, std::unique_ptr<Translation>>> recent;
    std::unordered_map<QString, decltype(recent)::iterator> index;
    std::unique_ptr<Translation> roleTranslation; // never cached: it holds a password
};

Translator::Translator(const Catalog& catalog) : impl_(std::make_unique<Impl>(catalog)) {}

Translator::~Translator() = default;

const Translation& Translator::translate(const QString& oracleSql) {
    if (const auto it = impl_->index.find(oracleSql); it != impl_->index.end()) {
        impl_->recent.splice(impl_->recent.begin(), impl_->recent, it->second);
        return *it->second->second;
    }
    // Parsing and emitting come before any change to the cache, so a statement that throws leaves
    // it untouched.
    const ast::Statement statement = parseStatement(oracleSql);
    auto translation = std::make_unique<Translation>(emitStatement(statement, impl_->catalog));
    if (translation->kind == StatementKind::SetRole) {
        impl_->roleTranslation = std::move(translation);
        return *impl_->roleTranslation;
    }
    impl_->recent.emplace_front(oracleSql, std::move(translation));
    impl_->index.emplace(oracleSql, impl_->recent.begin());
    if (impl_->recent.size() > Impl::capacity) {
        // The index entry goes first because its key is read from the list node about to be
        // destroyed. The 513th text drops the least recently used.
        impl_->index.erase(impl_->recent.back().first);
        impl_->recent.pop_back();
    }
    return *impl_->recent.front().second;
}

} // namespace plantdb::dialect
