// Short description files as people write them, in every language and code page that serves
// it, made with iconv: the chosen page must give back every line as it was written. Pages
// that decode a file's bytes alike are equally right. Prints the figures per language and page.
#include <gtest/gtest.h>
#include <cstdio>
#include <map>
#include <random>
#include "iconv_bytes.hpp"
#include "text/encoding_detection.hpp"
#include "text/utf8_codec.hpp"

namespace {

// Material for one language. A page may be listed although it lacks letters that some of the lines
// use, since linesInPage leaves those lines out for that page. The page names go to iconv and into
// the printed report; the test does not compare them with the page the detection chooses.
struct LanguagePool {
    const char* language;
    std::vector<const char*> pages;   // iconv's names
    std::vector<const char*> lines;   // UTF-8 "NAME description", 1 to 3 letters beyond ASCII
};

// A line's name ends at its first blank, so a name here must not contain one. Each language and
// page may be paired only once, because the tally is looked up by that pair and then added whole
// to the grand total. Adding or removing lines can shift the random draws of the pairs that
// follow.
const std::vector<LanguagePool> kPools = {
    {"French", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Vue du pont à Lyon", "setup.exe Installeur du logiciel, version complète",
      "facture.pdf Facture de février", "CV_2024.doc Mon CV, mis à jour", "recette.txt Tarte aux pommes de grand-mère",
      "plan.png Plan du rez-de-chaussée", "notes.txt Notes de la réunion d'équipe", "budget.xls Dépenses du trimestre",
      "musique.mp3 Chanson préférée", "lettre.doc Lettre à la propriétaire", "vacances.zip Photos des congés en Bretagne",
      "rapport.pdf Rapport financier, deuxième version", "carte.jpg Carte de la région", "contrat.pdf Contrat signé le 3 mai",
      "liste.txt Liste des courses: pâtes, lait, œufs", "ecole.doc Inscription à l'école", "Noël.jpg Le sapin de Noël",
      "menu.txt Menu du déjeuner", "video.mp4 Anniversaire de Chloé", "garage.doc Révision de la voiture",
      "presentation.ppt Présentation du projet", "fiche.txt Fiche technique, très utile"}},
    {"German", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Urlaub in Österreich", "setup.exe Installationsprogramm für Windows", "rechnung.pdf Rechnung vom März",
      "brief.doc Brief an die Behörde", "fotos.zip Bilder vom Geburtstag der Großeltern",
      "plan.png Grundriss der Wohnung, Erdgeschoß", "notizen.txt Notizen zur Sitzung, bitte prüfen",
      "budget.xls Ausgaben für das Büro", "lied.mp3 Musik für die Hochzeit", "vertrag.pdf Mietvertrag, gültig ab Juni",
      "karte.jpg Wanderkarte Schwäbische Alb", "liste.txt Einkaufsliste: Käse, Brötchen, Äpfel",
      "schule.doc Anmeldung für die Schule", "auto.doc Termin in der Werkstatt, Ölwechsel",
      "video.mp4 Weihnachten bei den Großeltern", "projekt.ppt Präsentation des Projekts",
      "handbuch.pdf Bedienungsanleitung der Spülmaschine", "steuer.xls Steuererklärung 2023"}},
    {"Spanish", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Atardecer en Cádiz", "setup.exe Instalador del programa, versión nueva",
      "factura.pdf Factura de teléfono", "carta.doc Carta para la señora García", "fotos.zip Cumpleaños de la abuela",
      "plano.png Plano de la cocina y el salón", "notas.txt Notas de la reunión del lunes", "presupuesto.xls Gastos del año",
      "cancion.mp3 Canción de cuna", "contrato.pdf Contrato de alquiler, válido hasta marzo", "mapa.jpg Mapa de las montañas",
      "lista.txt Lista de la compra: azúcar, limones", "escuela.doc Matrícula del colegio", "coche.doc Revisión del coche",
      "video.mp4 Boda de mi prima en Málaga", "proyecto.ppt Presentación del proyecto", "manual.pdf Guía del usuario"}},
    {"Portuguese", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Pôr do sol em Lisboa", "setup.exe Instalação do programa", "fatura.pdf Fatura da eletricidade de março",
      "carta.doc Carta para o senhor João", "fotos.zip Aniversário da avó", "planta.png Planta da cozinha e do salão",
      "notas.txt Notas da reunião de sexta", "orcamento.xls Orçamento do mês", "cancao.mp3 Canção de ninar",
      "contrato.pdf Contrato de arrendamento, válido até maio", "mapa.jpg Mapa da região do Douro",
      "lista.txt Lista de compras: feijão, açúcar", "escola.doc Matrícula na escola", "carro.doc Revisão do carro",
      "video.mp4 Casamento da prima em Évora", "projeto.ppt Apresentação do projeto", "manual.pdf Manual do usuário",
      "saude.txt Consulta médica"}},
    {"Italian", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Tramonto a Portofino, più bello", "setup.exe Programma di installazione, versione già pronta",
      "fattura.pdf Fattura dell'elettricità", "lettera.doc Lettera al proprietario, perché paghi",
      "foto.zip Compleanno della nonna, lunedì", "pianta.png Pianta della città vecchia",
      "note.txt Appunti della riunione di venerdì", "bilancio.xls Spese dell'attività", "canzone.mp3 Canzone d'amore, è bellissima",
      "contratto.pdf Contratto d'affitto, così firmato", "mappa.jpg Mappa dell'università",
      "lista.txt Lista della spesa: caffè, pane, tè", "scuola.doc Iscrizione a scuola, è urgente",
      "auto.doc Tagliando dell'auto, martedì", "video.mp4 Matrimonio a Forlì", "progetto.ppt Presentazione del progetto, qualità",
      "manuale.pdf Manuale d'uso, però in inglese"}},
    {"Danish", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Solnedgang over søen", "setup.exe Program til installation på pc", "faktura.pdf Regning for strøm",
      "brev.doc Brev til kommunen om børnehaven", "billeder.zip Billeder fra fødselsdagen", "plan.png Tegning af køkkenet",
      "noter.txt Noter fra mødet i går", "budget.xls Udgifter for året", "sang.mp3 Sang til bryllupsfesten på lørdag",
      "kontrakt.pdf Lejekontrakt, gælder fra maj", "kort.jpg Kort over Bornholm og Ærø", "liste.txt Indkøbsliste: æg, smør, kaffe",
      "skole.doc Tilmelding til skolen, næste år", "bil.doc Bilen skal til syn på tirsdag", "video.mp4 Jul hos bedsteforældrene",
      "projekt.ppt Præsentation af projektet", "manual.pdf Brugsanvisning til køleskabet"}},
    {"Swedish", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Solnedgång vid sjön", "setup.exe Installationsprogram för datorn", "faktura.pdf Räkning för el",
      "brev.doc Brev till kommunen om förskolan", "bilder.zip Bilder från födelsedagen", "plan.png Ritning av köket",
      "anteckningar.txt Anteckningar från mötet", "budget.xls Utgifter för året", "sang.mp3 Sång till bröllopet",
      "kontrakt.pdf Hyreskontrakt, gäller från maj", "karta.jpg Karta över Gotland", "lista.txt Inköpslista: mjölk, bröd",
      "skola.doc Anmälan till skolan", "bil.doc Bilen ska på besiktning", "video.mp4 Julafton hos mormor, så mysigt",
      "projekt.ppt Presentation av projektet, nästa steg", "manual.pdf Bruksanvisning för diskmaskinen"}},
    {"Dutch", {"CP437", "CP850", "CP1252"},
     {"IMG_0042.JPG Zonsondergang bij Scheveningen, één foto", "setup.exe Installatie, reeds geïnstalleerd",
      "factuur.pdf Factuur van de elektriciën", "brief.doc Brief aan de gemeente over de crèche", "fotos.zip Foto's van de reünie",
      "plattegrond.png Plattegrond van het café", "notities.txt Notities van de vergadering, één punt",
      "begroting.xls Begroting, financiële cijfers", "liedje.mp3 Liedje voor de patiënten", "contract.pdf Huurcontract, coöperatie",
      "kaart.jpg Kaart van België", "lijst.txt Boodschappen: brood, kaas, ideeën", "school.doc Inschrijving school, privé",
      "auto.doc Onderhoud auto, ruïne van een motor", "video.mp4 Bruiloft in Curaçao", "project.ppt Presentatie, twee ideeën",
      "handleiding.pdf Handleiding, zeer efficiënt"}},
    {"Polish", {"CP852", "CP1250"},
     {"IMG_0042.JPG Zachód słońca nad morzem", "setup.exe Instalator, wersja próbna", "faktura.pdf Faktura za prąd",
      "pismo.doc Pismo do urzędu", "zdjecia.zip Zdjęcia z urodzin", "plan.png Plan mieszkania, kuchnia i łazienka",
      "notatki.txt Notatki z zebrania w środę", "budzet.xls Wydatki domowe, styczeń", "piosenka.mp3 Piosenka na ślub",
      "umowa.pdf Umowa najmu, ważna do maja", "mapa.jpg Mapa gór", "lista.txt Lista zakupów: masło, jajka",
      "szkola.doc Zapisy do szkoły", "samochod.doc Przegląd samochodu", "film.mp4 Wesele kuzynki w Gdańsku",
      "projekt.ppt Prezentacja projektu, część druga", "instrukcja.pdf Instrukcja obsługi pralki"}},
    {"Czech", {"CP852", "CP1250"},
     {"IMG_0042.JPG Západ slunce nad Vltavou", "setup.exe Instalační program", "faktura.pdf Faktura za elektřinu",
      "dopis.doc Dopis na úřad", "fotky.zip Fotky z oslavy, babiččiny narozeniny", "plan.png Plánek bytu",
      "poznamky.txt Poznámky z porady", "rozpocet.xls Výdaje domácnosti", "pisen.mp3 Píseň na svatbu",
      "smlouva.pdf Nájemní smlouva", "mapa.jpg Mapa Krkonoš", "seznam.txt Nákupní seznam: máslo, chléb",
      "skola.doc Přihláška do školy", "auto.doc Technická kontrola auta", "video.mp4 Svatba sestřenice v Brně",
      "projekt.ppt Prezentace projektu, druhá část", "navod.pdf Návod k pračce"}},
    {"Hungarian", {"CP852", "CP1250"},
     {"IMG_0042.JPG Naplemente a Balatonnál", "setup.exe Telepítő program", "szamla.pdf Villanyszámla",
      "level.doc Levél az önkormányzatnak", "fotok.zip Képek a szülinapról", "terv.png Alaprajz, konyha és fürdő",
      "jegyzet.txt Jegyzetek a megbeszélésről", "koltseg.xls Havi kiadások", "dal.mp3 Dal az esküvőre",
      "szerzodes.pdf Bérleti szerződés", "terkep.jpg Térkép", "lista.txt Bevásárlólista: vaj, tej",
      "iskola.doc Jelentkezés az iskolába", "auto.doc Műszaki vizsga", "video.mp4 Unokatestvérem esküvője",
      "projekt.ppt Bemutató, második rész", "utmutato.pdf Használati útmutató"}},
    {"Russian", {"CP866", "CP1251"},
     {"IMG_0042.JPG Лес", "scan.pdf Акт", "setup.exe ПО v2", "notes.txt План", "song.mp3 Хит", "map.jpg Юг",
      "list.txt Еда", "video.mp4 Наш кот", "budget.xls Итог", "report.doc Отчёт", "letter.doc Письмо", "school.doc Школа",
      "car.doc Авто", "photo.jpg Мои фото", "Брошюра.pdf Буклет", "plan.png Дом", "tea.txt Чай", "ball.jpg Мяч"}},
    {"Ukrainian", {"CP866", "CP1251"},
     {"IMG_0042.JPG Ліс", "scan.pdf Акт", "setup.exe ПЗ v2", "notes.txt План", "song.mp3 Хіт", "map.jpg Схід",
      "list.txt Їжа", "video.mp4 Наш кіт", "budget.xls Разом", "report.doc Звіт", "letter.doc Лист", "school.doc Школа",
      "car.doc Авто", "photo.jpg Мої фото", "Буклет.pdf Брошура", "plan.png Дім", "tea.txt Чай", "sea.jpg Море"}},
    {"Chinese, simplified", {"GBK"},
     {"IMG_0042.JPG 照片", "setup.exe 安装", "scan.pdf 发票", "notes.txt 笔记", "budget.xls 预算", "song.mp3 歌曲",
      "contract.pdf 合同", "map.jpg 地图", "list.txt 清单", "school.doc 学校", "car.doc 汽车", "video.mp4 婚礼",
      "project.ppt 项目", "manual.pdf 手册", "report.doc 报告", "photo.jpg 风景", "readme.txt 说明", "简历.doc 简历"}},
    {"Chinese, traditional", {"BIG5"},
     {"IMG_0042.JPG 照片", "setup.exe 安裝", "scan.pdf 發票", "notes.txt 筆記", "budget.xls 預算", "song.mp3 歌曲",
      "contract.pdf 合約", "map.jpg 地圖", "list.txt 清單", "school.doc 學校", "car.doc 汽車", "video.mp4 婚禮",
      "project.ppt 專案", "manual.pdf 手冊", "report.doc 報告", "photo.jpg 風景", "readme.txt 說明", "履歷.doc 履歷"}},
    {"Japanese", {"SHIFT_JIS"},
     {"IMG_0042.JPG 写真", "setup.exe 導入", "scan.pdf 請求書", "notes.txt メモ", "budget.xls 予算", "song.mp3 歌",
      "contract.pdf 契約書", "map.jpg 地図", "list.txt 買い物", "school.doc 学校", "car.doc 車検", "video.mp4 結婚式",
      "project.ppt 企画", "manual.pdf 説明書", "report.doc 報告", "photo.jpg 風景", "readme.txt 読んで", "履歴書.doc 履歴書"}},
};

// With up to 3 long files added, a pair has 40 to 43 files. The 90 % bar then tolerates 4 wrong
// ones: 36 of 40 and 39 of 43 pass, 35 of 40 and 38 of 43 do not.
constexpr int kFilesPerPair = 40;

// A made-up description file with what is known about it. The fields are filled through addLine,
// which keeps them in step: one host name per line of text, and a letter count that covers the
// whole text.
struct Generated {
    std::string text;                     // UTF-8, CR LF line ends as Windows tools write them
    std::vector<std::string> hostNames;   // the lines' names, UTF-8 on disk
    int highLetters = 0;
};

// Counts characters, not bytes: "ecole.doc Inscription à l'école" gives 2, although its two
// accented letters take four bytes in UTF-8. A Chinese or Japanese character counts as one too.
int highCharacters(const std::string& utf8)
{
    int count = 0;
    for (char32_t c : decodeUtf8Lossless(utf8)) count += c >= 0x80;
    return count;
}

void addLine(Generated& file, const std::string& line)
{
    file.text += line + "\r\n";
    // "Noël.jpg Le sapin de Noël" gives the host name "Noël.jpg". It stays in UTF-8, while the
    // same name inside the text is later converted to the page, so the two differ in their bytes.
    file.hostNames.push_back(line.substr(0, line.find(' ')));
    // Letters in the name count as well, so the "Noël.jpg" line adds 2.
    file.highLetters += highCharacters(line);
}

// The lines of the pool that the page can hold.
std::vector<std::string> linesInPage(const LanguagePool& pool, const char* page)
{
    std::vector<std::string> lines;
    // iconvBytes refuses a whole text for a single letter the page lacks, so one such line would
    // leave a generated file without bytes. The French line with "œufs" is kept for CP1252 only,
    // as CP437 and CP850 have no œ; Ukrainian lines with і drop out for CP866.
    for (const char* line : pool.lines)
        if (!iconvBytes(line, page).empty()) lines.push_back(line);
    return lines;
}

// 1 to 5 different lines of the pool, then files that take lines until 20 letters beyond ASCII.
std::vector<Generated> filesOf(std::vector<std::string> lines, std::mt19937& rng)
{
    std::vector<Generated> files;
    for (int i = 0; i < kFilesPerPair; ++i) {
        // The vector is this function's own copy, so the caller's order stays as it was. Taking a
        // prefix of a fresh shuffle keeps a line from being picked twice for one file, though
        // different files may share lines.
        std::shuffle(lines.begin(), lines.end(), rng);
        Generated file;
        // rng() % 5 is 0 to 4, hence 1 to 5 lines; the cap keeps lines[k] in range when the page
        // holds fewer than that.
        const size_t count = std::min<size_t>(1 + rng() % 5, lines.size());
        for (size_t k = 0; k < count; ++k) addLine(file, lines[k]);
        files.push_back(file);
    }
    // The long files, where the test accepts no mistake. Lines are added whole, so the count may
    // pass 20: in simplified Chinese most lines bring 2 characters and one brings 4, so a file
    // ends after 9 or 10 lines with 20 or 22.
    for (int i = 0; i < 3; ++i) {
        std::shuffle(lines.begin(), lines.end(), rng);
        Generated file;
        for (size_t k = 0; k < lines.size() && file.highLetters < 20; ++k) addLine(file, lines[k]);
        // A page that holds too few letters gets no long file. Danish in CP437 is such a case:
        // without ø only 7 lines remain, with 8 letters between them, so that pair has just its 40
        // short files.
        if (file.highLetters >= 20) files.push_back(file);
    }
    return files;
}

// Files read right out of files tried, for one pair or for all of them.
struct Tally {
    int right = 0;
    int total = 0;
};

// For each language and page, generated files are converted by iconv, handed to the detection as
// bytes plus host names, decoded with the chosen page and compared with the original. The results
// face three bars: 90 % right for each pair, 97 % over all, and no long file wrong.
TEST(ShortFilesTable, TheChosenPageGivesBackEveryLineInEveryLanguage)
{
    // The fixed seed makes a run repeatable with the same standard library. One generator serves
    // all pairs in turn, so the files of a pair depend on what was drawn before it.
    std::mt19937 rng(2024);
    std::map<std::string, Tally> pairs;
    Tally all;
    std::vector<std::string> wrongLong;
    for (const LanguagePool& pool : kPools) {
        for (const char* page : pool.pages) {
            const std::vector<std::string> lines = linesInPage(pool, page);
            // Later insertions into a std::map leave references to its elements valid, so the
            // tally can be held while the pair is worked through.
            Tally& tally = pairs[std::string(pool.language) + " in " + page];
            for (const Generated& file : filesOf(lines, rng)) {
                const std::string bytes = iconvBytes(file.text, page);
                // Empty bytes mean that the converter refused the text, and nothing could be
                // judged. The assertion leaves the test at once, so no table is printed in that
                // case.
                ASSERT_FALSE(bytes.empty()) << file.text;
                const FileEncoding chosen = chooseFileEncoding(bytes, hostNameMatcher(file.hostNames));
                // The texts are compared, not the pages. "facture.pdf Facture de février" has é as
                // 0x82 in both CP437 and CP850, so either choice counts as right. The CR LF line
                // ends are part of the comparison.
                const bool right = encodeUtf8Lossless(decodeFileText(bytes, chosen)) == file.text;
                tally.right += right;
                ++tally.total;
                if (!right) {
                    std::printf("  wrong: %s %s as %s: %s", pool.language, page,
                                encodeUtf8Lossless(encodingLabel(chosen)).c_str(),
                                encodeUtf8Lossless(decodeFileText(bytes, chosen)).c_str());
                    std::printf("\n");
                }
                if (!right && file.highLetters >= 20) wrongLong.push_back(file.text);
            }
            // This must stay outside the loop over the files: the tally is a running count, and
            // adding it after each file would count earlier files again.
            all.right += tally.right;
            all.total += tally.total;
        }
    }
    for (const auto& [name, tally] : pairs) {
        std::printf("%-32s %3d of %3d right (%5.1f %%)\n", name.c_str(), tally.right, tally.total,
                    100.0 * tally.right / tally.total);
        // Multiplying instead of dividing keeps the check exact in whole numbers: 36 of 40 gives
        // 360 against 360 and passes. A failed expectation does not end the test, so the remaining
        // rows are still printed.
        EXPECT_GE(tally.right * 10, tally.total * 9) << name;
    }
    std::printf("%-32s %3d of %3d right (%5.1f %%)\n", "all", all.right, all.total, 100.0 * all.right / all.total);
    // Stricter than the bar for one pair: if every pair had 4 wrong files of 40, each would pass
    // on its own, but the total of 90 % would fail here.
    EXPECT_GE(all.right * 100, all.total * 97);
    EXPECT_TRUE(wrongLong.empty()) << wrongLong.size() << " files of 20 or more letters beyond ASCII read wrong, first:\n"
                                   << (wrongLong.empty() ? "" : wrongLong.front());
}

// The file a Windows user shares: three short CP1252 lines, and a price.
TEST(ShortFilesTable, ShortWindowsFilesReadAsWindows1252)
{
    // The literals are split because a hex escape takes in every hex digit that follows: "\xC7a"
    // would be read as one number. In CP1252 the bytes are Ç, ç and é, and 0x80 is the euro sign,
    // which in CP437 and CP850 is Ç.
    const std::vector<std::string> files = {"CAFE.JPG \xC7" "a va\r\nfacade.txt fa\xE7" "ade\r\nmenage.txt M\xE9" "nage\r\n",
                                            "CAFE.JPG \x80 Preis\r\n"};
    // Here the label itself is checked, since CP1250 has the same characters at these bytes and a
    // comparison of texts could not tell the two apart. No host names are given, so the choice has
    // to come from the bytes.
    for (const std::string& bytes : files)
        EXPECT_EQ(encodeUtf8Lossless(encodingLabel(chooseFileEncoding(bytes, hostNameMatcher({})))), "CP1252") << bytes;
}

}  // namespace
