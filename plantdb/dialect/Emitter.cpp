// Statements: SELECT, INSERT, UPDATE, DELETE, CALL and SET ROLE, and the entry point.

#include "plantdb/dialect/Emitter.h"

#include "plantdb/dialect/EmitterInternal.h"

namespace plantdb::dialect {

namespace detail {

void Emitter::coerceForColumn(Typed& t, const ColumnType& type, const QString& label) {
    if (t.ty == Ty::Null)
        return;
    switch (type.kind) {
    case ColumnType::Kind::Number:
        toNumber(t);
        break;
    case ColumnType::Kind::Date:
        toDate(t);
        break;
    case ColumnType::Kind::Text:
        t.sql = QStringLiteral("ORA_VARCHAR(") + textArg(t) + QStringLiteral(", ") +
                QString::number(type.length) + QStringLiteral(", ") + quoteText(label) +
                QLatin1Char(')');
        t.ty = Ty::Text;
        break;
    case ColumnType::Kind::Blob:
        if (t.ty == Ty::Number || t.ty == Ty::Date)
            oraError(QStringLiteral("ORA-00932: inconsistent datatypes: expected BLOB got ") +
                     QLatin1String(typeName(t.ty)));
        break;
    }
}

Translation Emitter::statement(const Statement& s) {
    Translation out;
    switch (s.kind) {
    case Statement::Kind::Select: {
        out.kind = StatementKind::Query;
        const QueryOut q = query(*s.query, nullptr, nullptr);
        out.sql = q.sql;
        for (const OutCol& c : q.cols)
            out.resultTypes.push_back(c.full ? c.full : plainType(c.ty));
        break;
    }
    case Statement::Kind::Insert: {
        out.kind = StatementKind::Dml;
        const QString qn = tableName(s.target);
        const QStringList all = cat_.columns(qn);
        const QStringList cols = s.columns.isEmpty() ? all : s.columns;
        std::vector<Coercion> coerce;
        QStringList quoted;
        for (int k = 0; k < cols.size(); ++k) {
            if (!all.contains(cols[k]))
                oraError(invalidIdentifier({cols[k]}));
            if (cols.indexOf(cols[k]) != k)
                oraError(QStringLiteral("ORA-00957: duplicate column name"));
            ColumnType type;
            if (const auto ct = cat_.columnType(qn, cols[k]))
                type = *ct;
            QStringList label;
            for (const QString& part : s.target.name + QStringList{cols[k]})
                label << QLatin1Char('"') + part + QLatin1Char('"');
            const QString text = label.join(QLatin1Char('.'));
            coerce.push_back([this, type, text](Typed& t) { coerceForColumn(t, type, text); });
            quoted << quoteIdent(cols[k]);
        }
        out.sql = QStringLiteral("INSERT INTO ") + quoteIdent(sqliteName(qn)) +
                  QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) + QStringLiteral(") ");
        if (s.query) {
            const QueryOut q = query(*s.query, nullptr, &coerce);
            if (q.cols.size() > size_t(cols.size()))
                oraError(QStringLiteral("ORA-00913: too many values"));
            if (q.cols.size() < size_t(cols.size()))
                oraError(QStringLiteral("ORA-00947: not enough values"));
            out.sql += q.sql;
        } else {
            if (s.values.size() > size_t(cols.size()))
                oraError(QStringLiteral("ORA-00913: too many values"));
            if (s.values.size() < size_t(cols.size()))
                oraError(QStringLiteral("ORA-00947: not enough values"));
            const Scope none;
            QStringList list;
            for (size_t k = 0; k < s.values.size(); ++k) {
                Typed v = value(*s.values[k], Ctx{&none, false, false, false});
                coerce[k](v);
                list << v.sql;
            }
            out.sql +=
                QStringLiteral("VALUES (") + list.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        break;
    }
    case Statement::Kind::Delete:
    case Statement::Kind::Update: {
        out.kind = StatementKind::Dml;
        const QString qn = tableName(s.target);
        Scope scope;
        Source src;
        for (const QString& c : cat_.columns(qn)) {
            const auto ct = cat_.columnType(qn, c);
            src.cols.push_back({c, ct ? tyOf(ct->kind) : Ty::Unknown, ct});
        }
        // SQLite takes no alias here: columns are qualified with the table itself.
        src.sqlAlias = sqliteName(qn);
        aliases_.insert(src.sqlAlias.toUpper());
        src.name = s.target.alias.isEmpty() ? s.target.name.last() : s.target.alias;
        if (s.target.alias.isEmpty() && s.target.name.size() == 2)
            src.qualified = s.target.name;
        scope.sources.push_back(src);
        const Ctx ctx{&scope, false, false, false};
        QString sql;
        if (s.kind == Statement::Kind::Delete) {
            sql = QStringLiteral("DELETE FROM ") + quoteIdent(src.sqlAlias);
        } else {
            QStringList sets;
            for (int k = 0; k < s.columns.size(); ++k) {
                const QString& col = s.columns[k];
                if (!cat_.columns(qn).contains(col))
                    oraError(invalidIdentifier({col}));
                if (s.columns.indexOf(col) != k)
                    oraError(QStringLiteral("ORA-00957: duplicate column name"));
                Typed v = value(*s.values[size_t(k)], ctx);
                ColumnType type;
                if (const auto ct = cat_.columnType(qn, col))
                    type = *ct;
                QStringList label;
                for (const QString& part : s.target.name + QStringList{col})
                    label << QLatin1Char('"') + part + QLatin1Char('"');
                coerceForColumn(v, type, label.join(QLatin1Char('.')));
                sets << quoteIdent(col) + QStringLiteral(" = ") + v.sql;
            }
            sql = QStringLiteral("UPDATE ") + quoteIdent(src.sqlAlias) + QStringLiteral(" SET ") +
                  sets.join(QStringLiteral(", "));
        }
        if (s.where)
            sql += QStringLiteral(" WHERE ") + condition(*s.where, ctx).sql;
        out.sql = sql;
        break;
    }
    case Statement::Kind::Call: {
        out.kind = StatementKind::Call;
        const QString name = s.callee.join(QLatin1Char('.'));
        if (!cat_.function(name))
            oraError(QStringLiteral("ORA-06550: line 1, column 7:\nPLS-00201: identifier '") +
                     name + QStringLiteral("' must be declared"));
        const Scope none;
        QStringList list;
        for (const auto& a : s.args)
            list << value(*a, Ctx{&none, false, false, false}).sql;
        out.sql = QStringLiteral("SELECT ") + quoteIdent(sqliteName(name)) + QLatin1Char('(') +
                  list.join(QStringLiteral(", ")) + QLatin1Char(')');
        break;
    }
    case Statement::Kind::SetRole:
        out.kind = StatementKind::SetRole;
        out.roleName = s.roleName;
        out.rolePassword = s.rolePassword;
        break;
    }
    out.params = params_;
    return out;
}

} // namespace detail

Translation emitStatement(const ast::Statement& statement, const Catalog& catalog) {
    detail::Emitter e(catalog);
    return e.statement(statement);
}

} // namespace plantdb::dialect
