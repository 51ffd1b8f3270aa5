#include "db/engine.h"
#include "db/postgres/pg_internal.h"
#include "platform/paths.h"
#include "testsupport/test_env.h"

#include <gtest/gtest.h>

namespace vx::db {
namespace {

TEST(EngineFor, ChoosesTheBackendByTheServerSetting) {
    test::TestEnv env;
    const QString data = env.mkdir("data");
    const QString other = env.mkdir("other");
    test::TestEnv::writeFile(data + "/JOV.sqlite", {});
    test::TestEnv::writeFile(other + "/Shop.sqlite", {});
    const struct {
        QString server;
        bool engine;
        QStringList databases; // for SQLite: what the folder holds
    } cases[] = {{"sqlite:", true, {"JOV"}},
                 {" SQLite:" + other, true, {"Shop"}},
                 {"postgresql://dbhost:5432", true, {}},
                 {"SHOPPC\\JOVSERVER", true, {}},
                 {"odbc:DSN=Shop", true, {}},
                 {"odbc:", false, {}},
                 {"SHOPPC,notaport", false, {}},
                 {"", false, {}}};
    for (const auto& c : cases) {
        const auto engine = engineFor(c.server, data);
        EXPECT_EQ(engine != nullptr, c.engine) << c.server.toStdString();
        if (engine && c.server.contains("sqlite", Qt::CaseInsensitive)) {
            EXPECT_EQ(engine->server()->databases(), c.databases) << c.server.toStdString();
        }
    }
}

TEST(PostgresAddress, BecomesConnectionKeywords) {
    const QString here = computerName();
    using KV = std::vector<std::pair<QByteArray, QByteArray>>;
    const struct {
        QString address;
        KV keywords;
        QString machine;
    } cases[] = {
        {"postgresql://dbhost:5433", {{"host", "dbhost"}, {"port", "5433"}}, "dbhost"},
        {"postgres://h?host=%2Fvar%2Frun&sslmode=disable",
         {{"host", "/var/run"}, {"sslmode", "disable"}},
         here},
        // The login comes from the login fields only, never from the address.
        {"postgresql://u:secret@db.shop/JOV?password=x&user=y&dbname=z",
         {{"host", "db.shop"}},
         "db.shop"},
    };
    for (const auto& c : cases) {
        QString problem;
        const auto a = pg::parseAddress(c.address, problem);
        ASSERT_TRUE(a) << c.address.toStdString();
        EXPECT_EQ(a->keywords, c.keywords) << c.address.toStdString();
        EXPECT_EQ(a->machine, c.machine) << c.address.toStdString();
    }
    QString problem;
    EXPECT_FALSE(pg::parseAddress("mysql://x", problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_FALSE(pg::parseAddress("postgresql://h:port", problem));
}

} // namespace
} // namespace vx::db
