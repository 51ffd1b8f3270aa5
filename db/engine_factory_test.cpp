#include "db/engine.h"
#include "db/postgres/pg_internal.h"
#include "platform/paths.h"
#include "testsupport/test_env.h"

#include <gtest/gtest.h>

namespace vx::db {
namespace {

TEST(EngineFor, ChoosesTheBackendByTheServerSetting) {
    test::TestEnv env;
    const QString data = env.mkdir("data"), other = env.mkdir("other");
    test::TestEnv::writeFile(data + "/JOV.sqlite", {});
    test::TestEnv::writeFile(other + "/Shop.sqlite", {});
    // A server with an engine, and for SQLite what its folder holds.
    // clang-format off
    const std::tuple<QString, bool, QStringList> cases[] = {
        {"sqlite:", true, {"JOV"}}, {" SQLite:" + other, true, {"Shop"}},
        {"postgresql://dbhost:5432", true, {}}, {"SHOPPC\\JOVSERVER", true, {}},
        {"odbc:DSN=Shop", true, {}}, {"odbc:", false, {}}, {"SHOPPC,notaport", false, {}}, {"", false, {}}};
    // clang-format on
    for (const auto& [server, hasEngine, databases] : cases) {
        const auto engine = engineFor(server, data);
        EXPECT_EQ(engine != nullptr, hasEngine) << server.toStdString();
        EXPECT_TRUE(!engine || !server.contains("sqlite", Qt::CaseInsensitive) ||
                    engine->server()->databases() == databases)
            << server.toStdString();
    }
}

TEST(PostgresAddress, BecomesConnectionKeywords) {
    const QString here = computerName();
    using KV = std::vector<std::pair<QByteArray, QByteArray>>;
    // The login comes from the login fields only, never from the address.
    const std::tuple<QString, KV, QString> cases[] = {
        // clang-format off
        {"postgresql://dbhost:5433", {{"host", "dbhost"}, {"port", "5433"}}, "dbhost"},
        {"postgres://h?host=%2Fvar%2Frun&sslmode=disable", {{"host", "/var/run"}, {"sslmode", "disable"}}, here},
        {"postgresql://u:secret@db.shop/JOV?password=x&user=y&dbname=z", {{"host", "db.shop"}}, "db.shop"}};
    // clang-format on
    for (const auto& [address, keywords, machine] : cases) {
        QString problem;
        const auto a = pg::parseAddress(address, problem);
        ASSERT_TRUE(a) << address.toStdString();
        EXPECT_EQ(a->keywords, keywords) << address.toStdString();
        EXPECT_EQ(a->machine, machine) << address.toStdString();
    }
    QString problem;
    EXPECT_FALSE(pg::parseAddress("mysql://x", problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(pg::parseAddress("postgresql://h:port", problem));
}

} // namespace
} // namespace vx::db
