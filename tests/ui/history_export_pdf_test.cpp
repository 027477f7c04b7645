// The History export saves and opens only a body that is a PDF.
#include "figures_fixture.h"

// A 2xx answer that is no PDF (a proxy's or a login page) is neither saved nor opened: the user reads
// that the export failed.
TEST_F(HistoryTruthTest, AnExportThatIsNoPdfIsNeitherSavedNorOpened)
{
    UrlCatcher files({QStringLiteral("file")});
    const QString path = QDir(documents.path()).filePath(QStringLiteral("History_Alle.pdf"));
    for (const FakeResponse &answer : {FakeResponse::text("<html>Please sign in</html>", 200, "text/html"),
                                       FakeResponse::json(Json{{"error", "no export"}})}) {
        backend.server().on("GET", QStringLiteral("/api/export"), answer);
        History page(state, services());
        ASSERT_TRUE(settled(page));
        page.exportButton()->click();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !state->userOverview.downloading; }));
        ASSERT_NE(TopSnackBar::current(), nullptr);
        EXPECT_EQ(TopSnackBar::current()->type(), SnackBarType::error);
        EXPECT_EQ(snackText(), QStringLiteral("The history could not be exported."));
        TestAsync::spinUntil([] { return false; }, 50);
        EXPECT_TRUE(files.urls.isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_TRUE(QDir(documents.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    }
}
