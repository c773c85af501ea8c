#include "plantdb/dialect/Translator.h"

#include "plantdb/dialect/Emitter.h"
#include "plantdb/dialect/Parser.h"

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
    const Catalog& catalog;
    std::unordered_map<QString, std::unique_ptr<Translation>> cache;
    std::unique_ptr<Translation> roleTranslation; // never cached: it holds a password
};

Translator::Translator(const Catalog& catalog) : impl_(std::make_unique<Impl>(catalog)) {}

Translator::~Translator() = default;

const Translation& Translator::translate(const QString& oracleSql) {
    if (const auto it = impl_->cache.find(oracleSql); it != impl_->cache.end())
        return *it->second;
    const ast::Statement statement = parseStatement(oracleSql);
    auto translation = std::make_unique<Translation>(emitStatement(statement, impl_->catalog));
    if (translation->kind == StatementKind::SetRole) {
        impl_->roleTranslation = std::move(translation);
        return *impl_->roleTranslation;
    }
    const Translation& ref = *translation;
    impl_->cache.emplace(oracleSql, std::move(translation));
    return ref;
}

} // namespace plantdb::dialect
