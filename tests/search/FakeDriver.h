#pragma once

#include "platform/db/Driver.h"
#include "platform/db/Error.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace searchtest {

struct FakeResult {
    std::vector<db::ColumnInfo> columns;
    std::vector<std::vector<db::Value>> rows;
};

// A driver that answers every statement with what the test's responder says, and keeps the
// statements it received. A responder that throws db::Error plays a server refusal.
class FakeDriver : public db::Driver {
public:
    std::function<FakeResult(const QString& sql)> responder;
    QStringList statements;

    bool accepts(const db::ConnectionParams&) const override { return true; }
    std::unique_ptr<db::DriverConnection> connect(const db::ConnectionParams&) override {
        return std::make_unique<Session>(*this);
    }

private:
    class Cursor : public db::Cursor {
    public:
        explicit Cursor(FakeResult result) : result_(std::move(result)) {}
        const std::vector<db::ColumnInfo>& columns() const override { return result_.columns; }
        bool fetch(std::vector<db::Value>& row) override {
            if (next_ >= result_.rows.size())
                return false;
            row = result_.rows[next_++];
            return true;
        }

    private:
        FakeResult result_;
        std::size_t next_ = 0;
    };

    class Session : public db::DriverConnection {
    public:
        explicit Session(FakeDriver& driver) : driver_(driver) {}
        void execute(const QString& sql, const db::BoundParams&) override {
            driver_.statements << sql;
        }
        std::unique_ptr<db::Cursor> open(const QString& sql, const db::BoundParams&) override {
            driver_.statements << sql;
            if (!driver_.responder)
                throw db::Error(QStringLiteral("ORA-00942: table or view does not exist"));
            return std::make_unique<Cursor>(driver_.responder(sql));
        }

    private:
        FakeDriver& driver_;
    };
};

} // namespace searchtest
