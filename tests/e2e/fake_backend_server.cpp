// Serves the fake backend service on 127.0.0.1 for the end-to-end journey: prints "PORT <n>" once it
// listens, then one "REQUEST <method> <path>" line per request it answers, so the journey can assert
// what the application sent. Runs until it is terminated.
#include "fakes/fake_backend.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeBackend backend;
    QObject::connect(&backend.server(), &FakeHttpServer::requestReceived, &app, [](const RecordedRequest &request) {
        std::printf("REQUEST %s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
    });
    std::printf("PORT %u\n", static_cast<unsigned>(backend.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
