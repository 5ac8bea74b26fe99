// SPDX-License-Identifier: GPL-3.0-or-later
// The fake betting information service as a program, to try the service buttons without the
// real service:
//
//   rfpro-fakeservice --app-dir DIR [--port N] [--id INETID] [--configure] [--season]
//
// serves the day imported into DIR's database on 127.0.0.1 until it is stopped (Ctrl+C), read
// again at every login and payout request, so that it follows the days the user imports. With
// --season, the days of the sample season end as the season decided (the horses' later records
// carry those results), with a cancelled race, a triple dead heat, a type not sold and a
// scratched runner a venue a day (ApplyDemonstrationEvents); other days end in the order of
// their odds. It
// prints the settings that point rfpro at it; --configure writes them into rfpro's settings and
// puts the CA beside the database as DIR/fakeservice-ca.pem, so that the setting never names a
// file that is gone; when the service stops, the settings get back the values they had. The
// server's certificate and key are made at start and removed at the end.

#include "core/appstate.h"
#include "core/settings.h"
#include "db/store.h"
#include "fakeservice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTimer>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

volatile std::sig_atomic_t g_stop = 0;

void RequestStop(int)
{
    g_stop = 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(u"rfpro"_s);
    QCoreApplication::setApplicationName(u"rfpro"_s);
    QCommandLineParser parser;
    parser.addOption({u"app-dir"_s, u"application folder whose imported day is served"_s, u"DIR"_s});
    parser.addOption({u"port"_s, u"port on 127.0.0.1 (default: any free port)"_s, u"N"_s, u"0"_s});
    parser.addOption({u"id"_s, u"the only INET-ID that logs in (default: any)"_s, u"INETID"_s});
    parser.addOption({u"configure"_s, u"write Service/Host and Service/CaFile into rfpro's settings"_s});
    parser.addOption({u"season"_s, u"pay the sample season's days as the season decided their races"_s});
    parser.addHelpOption();
    parser.process(app);
    if (!parser.isSet(u"app-dir"_s)) {
        std::fprintf(stderr, "rfpro-fakeservice: --app-dir DIR is required\n");
        return 2;
    }
    rfpro::gAppPath = rfpro::withTrailingSeparator(parser.value(u"app-dir"_s));
    QHash<QString, rfpro::sample::SeasonResult> season;
    if (parser.isSet(u"season"_s))
        season = rfpro::test::SampleSeasonResults();
    // The imported day as it is now; the database is opened for the reading only, as the
    // program may compact and replace it between two requests.
    const auto read = [&season]() {
        rfpro::OpenDb();
        rfpro::test::FakeDay day = rfpro::test::FakeDayFromStore(*rfpro::gDb);
        rfpro::gDb.reset();
        for (rfpro::test::FakeVenue& venue : day.venues) {
            for (rfpro::test::FakeRace& race : venue.races)
                race.oddsFinal = true;
        }
        rfpro::test::ApplySeasonResults(day, season);
        if (!season.isEmpty())
            rfpro::test::ApplyDemonstrationEvents(day, season);
        return day;
    };
    rfpro::test::FakeDay day;
    try {
        day = read();
    } catch (const rfpro::db::Error& e) {
        std::fprintf(stderr, "rfpro-fakeservice: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    rfpro::test::FakeService service(day);
    service.reload = [&read, &service]() {
        try {
            rfpro::test::FakeDay now = read();
            if (now.date != service.day().date)
                std::printf("Serving %s now\n", now.date.toUtf8().constData());
            std::fflush(stdout);
            return now;
        } catch (const rfpro::db::Error& e) {
            std::fprintf(stderr, "rfpro-fakeservice: %s\n", e.message().toUtf8().constData());
            return service.day();
        }
    };
    service.inetId = parser.value(u"id"_s);
    QString error;
    if (!service.start(&error, quint16(parser.value(u"port"_s).toUInt()))) {
        std::fprintf(stderr, "rfpro-fakeservice: %s\n", error.toUtf8().constData());
        return 1;
    }
    // Ctrl+C ends the event loop rather than the process, so the keys are removed and the
    // settings given back on the way out; set before anything tells a user the service is up.
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    const bool configure = parser.isSet(u"configure"_s);
    QString caFile = service.caFile();
    const QString earlierHost = rfpro::ReadSetting(u"Service"_s, u"Host"_s, QString());
    const QString earlierCaFile = rfpro::ReadSetting(u"Service"_s, u"CaFile"_s, QString());
    if (configure) {
        // The CA made for this run lives in a temporary folder that goes with the program.
        caFile = QDir(rfpro::gAppPath).absoluteFilePath(u"fakeservice-ca.pem"_s);
        QFile::remove(caFile);
        if (!QFile::copy(service.caFile(), caFile)) {
            std::fprintf(stderr, "rfpro-fakeservice: cannot write %s\n", caFile.toUtf8().constData());
            return 1;
        }
        rfpro::WriteSetting(u"Service"_s, u"Host"_s, service.host());
        rfpro::WriteSetting(u"Service"_s, u"CaFile"_s, caFile);
    }
    const QByteArray settingsFile = QDir::toNativeSeparators(rfpro::SettingsFilePath()).toUtf8();
    if (day.venues.isEmpty())
        std::printf("No day imported yet: each login and payout download reads the day imported then\n");
    std::printf("Serving %lld venues of %s on https://%s/p/s\n"
                "rfpro settings ([Service] in %s)%s:\n  Host=%s\n  CaFile=%s\n"
                "INET-ID: %s\n",
                static_cast<long long>(day.venues.size()), day.date.toUtf8().constData(),
                service.host().toUtf8().constData(), settingsFile.constData(), configure ? ", written" : "",
                service.host().toUtf8().constData(), caFile.toUtf8().constData(),
                service.inetId.isEmpty() ? "any" : "the one given with --id");
    std::fflush(stdout);
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, &app, [] {
        if (g_stop)
            QCoreApplication::quit();
    });
    stopCheck.start(200);
    const int code = app.exec();
    if (configure) {
        rfpro::WriteSetting(u"Service"_s, u"Host"_s, earlierHost);
        rfpro::WriteSetting(u"Service"_s, u"CaFile"_s, earlierCaFile);
        std::printf("rfpro settings ([Service] in %s) restored:\n  Host=%s\n  CaFile=%s\n", settingsFile.constData(),
                    earlierHost.toUtf8().constData(), earlierCaFile.toUtf8().constData());
    }
    return code;
}
