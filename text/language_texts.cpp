/*
 * Holds one prose sample per language and hands it out by enum value. The samples are training
 * data: learn in text/letter_pairs.cpp decodes each one and records its letters and which letter
 * follows which, so a word added or dropped can shift scores. allLanguages drives that learning
 * loop and languageText supplies the text for each step. A language therefore needs its place in
 * the enum, the list and the switch before it can be recognised.
 */
#include "text/language_texts.hpp"

#include <array>

namespace {

// Everyday prose, written for this model: letters in the company they keep in each language.
constexpr std::string_view kFrench =
    "Le petit déjeuner était prêt quand nous sommes arrivés à la gare. Il faisait très beau, et l'été "
    "semblait ne jamais finir. Ma sœur a préféré rester à la maison pour écrire des lettres à ses élèves. "
    "Nous avons visité le château, puis le musée où l'on expose des œuvres célèbres. Après le dîner, on a "
    "goûté une crème brûlée délicieuse et bu un café noir. Les enfants ont joué près de la fenêtre; leur "
    "mère lisait un journal étranger. Ça coûte cher, mais la qualité est là. Où est la clé de la boîte aux "
    "lettres? Je crois qu'elle est tombée derrière le réfrigérateur. Le garçon a reçu un cadeau pour Noël: "
    "une île au trésor en bois peint. Notre équipe a gagné le match grâce à un but marqué à la dernière "
    "minute. Il faut vérifier les données avant de créer le rapport annuel. Le système est mis à jour chaque "
    "année; les fichiers déjà traités sont archivés. Première réunion du comité: ordre du jour, budget, "
    "sécurité, élection du président. La forêt est pleine de hêtres et de chênes; à côté coule une rivière. "
    "Répondez-moi dès que possible. Voilà pourquoi nous préférons les vacances à la mer, près de Nîmes. "
    "Naïve et aiguë ont un tréma. Le ménage est fait, la fenêtre est ouverte, le thé est servi. Mémoire, "
    "médecin, américain, général, numéro, télévision, téléphone, bibliothèque, carré, complété, société, "
    "santé, fête, tête, bête, père, frère, lumière, manière, matière, épicerie, étage, état, étude, école, "
    "écran, énergie, événement, été, âge, âme, pâte, gâteau, théâtre, hôtel, hôpital, côte, rôle, drôle, "
    "aperçu, façade, leçon, français, ça va, déçu, où, goût, août, sûr, dû, piqûre, maïs, Noël, canoë. "
    "Les résultats de l'année dernière, le programme détaillé et la fiche d'inscription sont là.";

// German is scored for the western and the central code pages, so an edit here moves both groups.
// Capitals are stored as small letters: "Übung" and "Ärger" give the pairs gap-ü and gap-ä. "groß"
// teaches o-ß and ß-gap, which makes its ß worth 3 + 3 = 6.
constexpr std::string_view kGerman =
    "Der Bäcker öffnet seinen Laden schon früh am Morgen, und die Straße ist noch ruhig. Über die Brücke "
    "fahren täglich viele Autos in die Stadt. Meine Großmutter hat mir einen Brief geschrieben; sie wohnt in "
    "einem kleinen Dorf in der Nähe von München. Wir müssen die Unterlagen prüfen, bevor wir den Bericht für "
    "das nächste Quartal schließen. Die Kinder spielen im Garten, während die Väter das Frühstück vorbereiten. "
    "Im Frühling blühen die Bäume, im Herbst fallen die Blätter. Könnten Sie mir bitte die Rechnung schicken? "
    "Für die Änderungen an der Software gibt es eine neue Übersicht. Das Gemüse aus dem Süden schmeckt süß "
    "und frisch. Öffnungszeiten: Montag bis Freitag, außer an Feiertagen. Er hörte Musik, trank Kaffee und "
    "las die Zeitung. Die Größe der Datei ist ungewöhnlich; möglicherweise fehlen Teile. Grüße aus Köln und "
    "Düsseldorf! Ein fröhliches Lächeln hilft immer. Zurück zur Übersicht, weiter zum nächsten Kapitel. "
    "Häuser, Bürger, Rätsel, Gebühren, Prüfung, Lösung, schön, grün, hübsch, natürlich, wählen, zählen, "
    "Mädchen, Märchen, Stück, Glück, Rücken, Küche, Bücher, Füße, groß, weiß, heiß, Fuß, Spaß, Maß, "
    "Übung, Ärger, Ölbild, Österreich, Schlüssel, Büro, Gespräch, Geschäft, Entwürfe, Verträge, "
    "Flüge, Züge, Pläne, Zähne, Söhne, Töchter, Möbel, Höhe, Löffel, Brötchen, Vögel, Tür, Stühle, "
    "dürfen, können, mögen, müssen, würde, hätte, wäre, später, länger, kürzer, größer, Änderung.";

// The marks ¿ and ¡ are not letters, so a word after them is learnt as if a space stood in front.
// No accented letter stands alone in this prose, so an é with gaps on both sides scores -4 as a
// likely misread.
constexpr std::string_view kSpanish =
    "El niño corrió hacia la estación porque el tren salía a las ocho. Mañana iremos al mercado a comprar "
    "pan, jamón y aceitunas. ¿Dónde está el libro que compré ayer? Creo que lo dejé encima de la mesa del "
    "salón. La canción que más me gustó fue la última del concierto. Los árboles del jardín dan sombra en "
    "verano y pierden las hojas en otoño. Mi compañero de trabajo envió la información por correo "
    "electrónico. ¡Qué día tan bonito para pasear por la playa! El año pasado viajamos a Galicia y a "
    "Andalucía. Según el informe, la producción aumentó un veinte por ciento. La reunión será el miércoles "
    "en la oficina de recepción. Está prohibido fumar en el interior del edificio. Su hermano pequeño "
    "aprendió a nadar en la piscina municipal. También hay fotografías de la boda de mis tíos. El pingüino "
    "vive en la Antártida; la cigüeña en los tejados. Tenía razón: la solución estaba en el capítulo "
    "anterior. Música, película, teléfono, cámara, fácil, difícil, rápido, médico, número, página, "
    "público, económico, político, técnico, lápiz, país, maíz, baúl, río, frío, tía, señor, señora, "
    "España, montaña, pequeña, sueño, otoño, diseño, vergüenza, bilingüe, acción, nación, canción, "
    "sí, él, tú, mí, aquí, allí, además, jamás, quizás, después, inglés, francés, interés, café.";

// "voltam à tarde" and "ainda é difícil" make à and é words of their own, worth 6 between two
// gaps. "põe" teaches p-õ and õ-e together with the plain p-o and o-e, so an unseen õ pair whose
// plain form is known costs -1 instead of -2.
constexpr std::string_view kPortuguese =
    "A família almoçou junto no domingo, depois da missa. As crianças estão na escola e só voltam à tarde. "
    "Não sei se ele já recebeu a informação sobre a reunião de amanhã. O coração da cidade é a praça, onde "
    "há um mercado às sextas-feiras. Comprei pão, maçãs, limões e um pouco de café. A situação econômica "
    "melhorou, mas ainda é difícil encontrar emprego. Vamos à praia nas férias de verão, se não chover. Os "
    "irmãos têm opiniões diferentes sobre a eleição. Ela pôs as mãos nos bolsos e sorriu. A lição de hoje é "
    "sobre a história de Portugal e do Brasil. É possível que a decisão seja adiada para o próximo mês. "
    "Atenção: a estação está fechada para manutenção. Os cães e os gatos dormem no sótão. Obrigado pela "
    "ajuda e pela paciência. Três canções, duas orações, uma exposição de fotografias antigas. Você, "
    "avô, avó, português, francês, inglês, três, mês, até, também, porém, ninguém, alguém, órgão, "
    "irmã, manhã, lã, órfã, põe, propõe, limão, cidadão, pães, mães, número, página, médico, música, "
    "rápido, último, útil, fácil, difícil, saúde, países, juízes, ótimo, açúcar, lençol, começar, "
    "almoço, cabeça, preço, serviço, relatório, conteúdo, vídeo, câmara, lâmpada, trânsito.";

// Each accented letter here ends its word, as in "città" and "più", so what is learnt after it is
// the gap. An à before t loses a point on that side: à-t is unknown but a-t is known, which gives
// -1. "c'è" counts as a lone è, because the apostrophe is a gap.
constexpr std::string_view kItalian =
    "La città è bellissima in primavera, quando i giardini sono pieni di fiori. Perché non vieni con noi al "
    "mare sabato? Più tardi andremo a mangiare una pizza in quel ristorante vicino all'università. Il caffè "
    "qui è buono, ma costa un po' di più. Lunedì c'è la riunione del consiglio; martedì partirò per Milano. "
    "Ho già spedito il pacco, arriverà giovedì. La qualità del prodotto è migliorata molto negli ultimi "
    "anni. Non so se potrò venire, dipenderà dal lavoro. È vero che la nonna ha novant'anni? Sì, e cucina "
    "ancora le lasagne ogni domenica. Le attività della società sono descritte nel documento allegato. Così "
    "finisce la storia del cavaliere e del drago. Però la verità è un'altra. Virtù, gioventù, felicità, "
    "libertà, possibilità, età, novità, realtà, comunità, perciò, ciò, farò, andrò, sarà, avrà, verrà, "
    "mercoledì, venerdì, poiché, affinché, benché, né, sé, tè, cioè, laggiù, lassù, giù, più, già, "
    "là, qua, quaggiù, caffè, papà, menù, perché, ventitré, trentatré, così, finché, può.";

// Position in the word counts as much as the letter: "år" teaches å after a gap, "på" teaches å
// before one, and "måned" teaches m-å and å-n. Pairs the prose lacks are compared again without
// marks, with æ and å as a and ø as o.
constexpr std::string_view kDanish =
    "Vi spiste morgenmad på terrassen, mens solen stod op over søen. Børnene leger i haven, og hunden løber "
    "efter bolden. Jeg har købt rugbrød, smør, æbler og en flaske mælk. Det er første gang, hun besøger "
    "København og Århus. Mødet bliver flyttet til næste uge på grund af sygdom. Hvornår kommer du hjem fra "
    "ferien? Vejret har været dårligt hele sommeren, men i går skinnede solen. Han læser en bog om Grønland "
    "og Færøerne. Skolen ligger tæt på stationen, så eleverne går derhen. Vi ses på fredag til "
    "fødselsdagen. Blåbær, jordbær og hindbær vokser i skoven. Kære mor, tak for brevet og for de smukke "
    "billeder. Økonomien går bedre, og flere får arbejde. Læg nøglen under måtten, når du går. Sønderborg, "
    "Ålborg, Næstved, Køge, Rønne, Sjælland, Fyn, bøger, søster, brød, hår, år, måned, lørdag, søndag, "
    "møde, fælles, hænder, fødder, kærlighed, glæde, spørgsmål, svær, være, høre, røre, åben, tårn, æg, "
    "ærlig, øl, ønske, øje, ånd, på, også, nøjagtig, udstilling, regnskab, forslag, gæster.";

// The list contains "ö" as a word, so a lone ö scores 6, while a lone ä or å scores -4. Swedish
// has ä and ö where the Danish prose has æ and ø, and a letter absent from a language's prose
// costs -10, so one ö already weighs against Danish.
constexpr std::string_view kSwedish =
    "Vi åkte till stugan vid sjön i början av juli. Barnen badade hela dagen och på kvällen grillade vi "
    "korv. Jag har glömt nyckeln på kontoret, kan du öppna dörren? Hon läser en bok om Sveriges historia och "
    "kungarna. Mötet börjar klockan nio i det stora rummet på tredje våningen. Det är kallt ute, så ta på dig "
    "mössa och vantar. Smörgåsbordet var fullt av sill, köttbullar och potatis. Tåget från Göteborg är "
    "försenat på grund av snön. Min bror bor i Malmö och arbetar på ett företag som säljer möbler. Vi ska "
    "fira midsommar med släkt och vänner. Fåglarna sjunger tidigt på våren. Tänk på miljön och släck lampan "
    "när du går. Björn och Åsa köpte ett hus nära skogen. Glöm inte att skriva under avtalet före fredag. "
    "Västerås, Umeå, Örebro, Jönköping, Linköping, Växjö, Gävle, Luleå, sjö, ö, år, här, där, nästa, "
    "måste, även, också, någon, något, många, själv, bröd, smör, mjölk, äpple, päron, gröt, höst, vår, "
    "vinter, sommar, fönster, kök, badrum, sovrum, möte, förslag, ändring, utställning, bilder.";

// Accents on both halves of a long vowel form a pair too: "één" teaches gap-é, é-é and é-n, so a
// later "één" scores 6 for each é, 12 in total. A diaeresis is learnt with the vowel before it, as
// e-ë in "zeeën" and o-ö in "Coöperatie".
constexpr std::string_view kDutch =
    "We gaan morgen met de fiets naar het strand, als het niet regent. Het café op de hoek verkoopt koffie en "
    "appeltaart. Mijn opa vertelt graag verhalen over de oorlog en over de haven van Rotterdam. De "
    "vergadering is verplaatst naar donderdagmiddag. Heb je de foto's van de reis naar België al gezien? Het "
    "is een financiële kwestie die snel opgelost moet worden. De kinderen spelen buiten en de ouders drinken "
    "thee. Zij heeft een idee, maar hij is sceptisch. Het rapport bevat een overzicht van de kosten en de "
    "opbrengsten. Twee ideeën werden meteen gekozen; één plan werd afgewezen. De oceaan is diep; de zeeën "
    "zijn koud. Coöperatie, reünie, geïnteresseerd, tweeëntwintig, patiënt, Curaçao, efficiënt, "
    "poëzie, ruïne, naïef, Israëlisch, knieën, zeeën, drieënhalf, cafés, logé, privé, "
    "hé, één keer, vóór het eten, dóór de week, Noorwegen, Zuid-Afrika, Oostende, Gent, Brugge.";

// Marked capitals become small letters before they are stored: Ł (U+0141) turns into ł (U+0142).
// "Łódź" then gives gap-ł, ł-ó, ó-d, d-ź and ź-gap. Read back, its three marked letters score 6
// each, 18 in all, and the d is skipped as ASCII.
constexpr std::string_view kPolish =
    "Wczoraj poszliśmy na spacer do parku, bo była piękna pogoda. Dzieci bawiły się na placu zabaw, a psy "
    "biegały po trawie. Muszę kupić chleb, masło, jajka i mleko w sklepie obok. Spotkanie zarządu odbędzie "
    "się w środę o godzinie dziesiątej. Czy możesz przesłać mi zdjęcia z wycieczki do Krakowa? Mój brat "
    "pracuje w szpitalu jako lekarz od dwóch lat. Zima w tym roku była długa i śnieżna. Książka, którą "
    "czytam, opowiada o historii Gdańska. Proszę zamknąć drzwi i wyłączyć światło. Żółty liść spadł z drzewa "
    "na ławkę. Życzę wszystkiego najlepszego z okazji urodzin! Ćwiczenia są trudne, ale ważne. Źródło tej "
    "informacji jest pewne. Nasza firma zatrudnia pięćdziesiąt osób. Łódź, Poznań, Wrocław, Białystok, "
    "Kraków. Gęś, jeż, mąż, część, dzień, miłość, będzie, może, także, już, jeszcze, więc, między, "
    "przez, który, która, które, są, się, tę, ją, żona, życie, źle, ósmy, późno, wrzesień, październik, "
    "grudzień, styczeń, luty, kwiecień, sierpień, łazienka, kuchnia, łóżko, krzesło, ściana, oświadczenie, "
    "sprawozdanie, umowa, zaświadczenie, faktura, pismo, wniosek, dokumentacja, zdjęć, plików.";

// "Žluťoučký kůň úpěl ďábelské ódy" brings ť, ň, ď and ó into the known letters. A letter that
// vanishes from the prose altogether costs -10 wherever it is met, whatever its neighbours, so
// look for the rare ones before shortening this text.
constexpr std::string_view kCzech =
    "Včera jsme byli na výletě v horách a počasí bylo krásné. Děti si hrály na zahradě a pes běhal kolem "
    "domu. Musím koupit chléb, máslo, vejce a mléko v obchodě naproti. Schůzka se uskuteční ve středu v devět "
    "hodin ráno. Můžeš mi poslat fotografie z dovolené u moře? Můj bratr pracuje v nemocnici jako lékař. "
    "Zima byla letos dlouhá a sněhu bylo hodně. Kniha, kterou čtu, vypráví o historii Prahy a Brna. Prosím "
    "zavřete dveře a zhasněte světlo. Žluťoučký kůň úpěl ďábelské ódy. Přeji vám všechno nejlepší k "
    "narozeninám! Účet za elektřinu přišel dnes poštou. Řeka teče pod mostem; na břehu sedí rybáři. Ještě "
    "jednou děkuji za pomoc. Čtvrtek, pátek, sobota, neděle. Tiskárna, přihláška, smlouva, zpráva, výkres, "
    "náčrt, město, země, řeč, dům, stůl, půl, růže, šest, čtyři, tři, pět, dvě, sedm, osm, devět, deset, "
    "život, dítě, žena, muž, tělo, ruka, oko, ucho, hlava, noha, srdce, zítra, dnes, nikdy, vždy, "
    "úterý, středa, leden, únor, březen, duben, květen, červen, červenec, srpen, září, říjen, listopad, "
    "prosinec, obrázek, přehled, dokument, výsledek, účetnictví, ředitel, oddělení, zápis, týden.";

// "Árvíztűrő tükörfúrógép" holds all nine accented vowels. The ő (U+0151) is a different character
// from õ (U+00F5). Both reduce to o in baseLetter, but a misread õ still scores -10, because
// letterScore asks for the letter itself before it looks at pairs.
constexpr std::string_view kHungarian =
    "Tegnap a barátaimmal kirándulni mentünk a hegyekbe, és gyönyörű idő volt. A gyerekek a kertben "
    "játszottak, a kutya pedig a ház körül futkározott. Kenyeret, vajat, tojást és tejet kell vennem a "
    "boltban. Az értekezlet szerdán reggel kilenc órakor kezdődik. Elküldenéd nekem a nyaralás képeit? A "
    "bátyám orvosként dolgozik a kórházban. Idén hosszú és hideg volt a tél, sok hó esett. A könyv, amit "
    "olvasok, Budapest történetéről szól. Kérem, csukja be az ajtót és kapcsolja le a villanyt. Árvíztűrő "
    "tükörfúrógép. Boldog születésnapot kívánok! A számla ma érkezett postán. Őszintén köszönöm a "
    "segítséget. Új év, új remények; ünnepi ebéd a családdal. Hétfő, kedd, szerda, csütörtök, péntek, "
    "szombat, vasárnap. Szöveg, jegyzőkönyv, szerződés, összefoglaló, kérvény, üzenet, fénykép, "
    "levél, iroda, főnök, munkatárs, vállalat, ügyfél, előadás, beszámoló, kimutatás, táblázat, "
    "első, második, harmadik, négy, öt, hét, kilenc, tíz, száz, ezer, nő, férfi, gyerek, fiú, lány, "
    "víz, tűz, föld, levegő, nyár, ősz, tavasz, erdő, mező, folyó, híd, utca, tér, múzeum, színház.";

// Cyrillic letters lie beyond ASCII, so whole words are scored, and a pair inside a word counts
// twice, once from each letter: "мы" gives 6 + 6 = 12. baseLetter leaves Cyrillic alone, so an
// unseen pair costs -2 with no milder step.
constexpr std::string_view kRussian =
    "Вчера мы ходили гулять в парк, потому что была хорошая погода. Дети играли на площадке, а собака бегала "
    "по траве. Мне нужно купить хлеб, масло, яйца и молоко в магазине напротив. Совещание состоится в среду в "
    "десять часов утра. Ты можешь прислать мне фотографии из поездки в Петербург? Мой брат работает врачом в "
    "больнице уже пять лет. Зима в этом году была длинной и снежной. Книга, которую я читаю, рассказывает об "
    "истории Москвы. Пожалуйста, закройте дверь и выключите свет. Поздравляю с днём рождения, желаю счастья и "
    "здоровья! Счёт за электричество пришёл сегодня по почте. Отчёт о работе отдела за прошлый квартал. Ещё "
    "раз спасибо за помощь. Объявление, подъезд, съёмка, экземпляр, чертёж, договор, таблица, приказ, "
    "заявление, программа, установка, документы, письмо, презентация, справка, сведения, список, "
    "фото, видео, музыка, книги, архив, резервная копия, смета, бюджет, план, проект, счёт-фактура, "
    "понедельник, вторник, среда, четверг, пятница, суббота, воскресенье, январь, февраль, март, "
    "апрель, май, июнь, июль, август, сентябрь, октябрь, ноябрь, декабрь, семья, отпуск, море, дача.";

// Ukrainian shares its code pages with Russian and is told apart by letters: і, ї, є and ґ are
// absent from the Russian prose, as ы, э, ъ and ё are from this one, at -10 each. The apostrophe
// is a gap, so "п'ять" teaches "п" as a word alone.
constexpr std::string_view kUkrainian =
    "Учора ми ходили гуляти до парку, бо була гарна погода. Діти гралися на майданчику, а собака бігав по "
    "траві. Мені треба купити хліб, масло, яйця і молоко в крамниці навпроти. Нарада відбудеться в середу о "
    "десятій годині ранку. Чи можеш ти надіслати мені фотографії з подорожі до Львова? Мій брат працює "
    "лікарем у лікарні вже п'ять років. Зима цього року була довгою і сніжною. Книжка, яку я читаю, "
    "розповідає про історію Києва. Будь ласка, зачиніть двері та вимкніть світло. Вітаю з днем народження, "
    "бажаю щастя і здоров'я! Рахунок за електрику прийшов сьогодні поштою. Звіт про роботу відділу за "
    "минулий квартал. Ще раз дякую за допомогу. Їжа, їхати, європейський, Європа, ґанок, ґудзик, "
    "українська мова, заява, наказ, таблиця, програма, документи, лист, презентація, довідка, список, "
    "фото, відео, музика, книжки, архів, резервна копія, кошторис, бюджет, план, проєкт, рахунок, "
    "понеділок, вівторок, середа, четвер, п'ятниця, субота, неділя, січень, лютий, березень, квітень, "
    "травень, червень, липень, серпень, вересень, жовтень, листопад, грудень, родина, відпустка, море.";

// For Han characters only membership counts, so sentence order and repeats change nothing. A
// character found here scores 12. A missing one scores 4 if it is in GB2312's first level and -4
// otherwise, so adding it raises its score by 8 or 16.
constexpr std::string_view kChineseSimplified =
    "昨天我们去公园散步，因为天气很好。孩子们在操场上玩，小狗在草地上跑来跑去。我需要去对面的商店买面包、"
    "黄油、鸡蛋和牛奶。会议将在星期三上午十点举行。你能把旅行的照片发给我吗？我哥哥在医院当医生已经五年了。"
    "今年的冬天又长又冷，下了很多雪。我正在读的这本书讲的是北京的历史。请关上门，把灯关掉。祝你生日快乐，"
    "身体健康，万事如意！电费账单今天寄到了。这是部门上个季度的工作报告。再次感谢你的帮助。文件、资料、合同、"
    "表格、图片、视频、音乐、软件、安装程序、说明书、备份、项目计划、财务报表、会议记录、家庭相册、学生名单、"
    "产品目录、公司介绍、用户手册、技术文档、数据分析、年度总结、新年快乐、中国、上海、广州、深圳。"
    "我们的朋友明天从南京坐火车来，下午到达。妈妈做了很多好吃的菜，有鱼、肉和新鲜的蔬菜。这个问题很重要，"
    "大家一起讨论一下。他每天早上六点起床，然后去跑步。图书馆里有各种各样的书和杂志。请在下面签名并写上日期。"
    "系统更新以后，旧的文件都保存在备份目录里。这些是去年夏天在海边拍的风景照。";

// Characters common to both Chinese samples, such as 天, score 12 in either. Forms such as 們 and 會
// make the difference, against 们 and 会 in the other one. Keep simplified forms out of this text,
// since a single stray one would count as fully known.
constexpr std::string_view kChineseTraditional =
    "昨天我們去公園散步，因為天氣很好。孩子們在操場上玩，小狗在草地上跑來跑去。我需要去對面的商店買麵包、"
    "奶油、雞蛋和牛奶。會議將在星期三上午十點舉行。你能把旅行的照片寄給我嗎？我哥哥在醫院當醫生已經五年了。"
    "今年的冬天又長又冷，下了很多雪。我正在讀的這本書講的是台北的歷史。請關上門，把燈關掉。祝你生日快樂，"
    "身體健康，萬事如意！電費帳單今天寄到了。這是部門上一季的工作報告。再次感謝你的幫助。文件、資料、合約、"
    "表格、圖片、影片、音樂、軟體、安裝程式、說明書、備份、專案計畫、財務報表、會議記錄、家庭相簿、學生名單、"
    "產品目錄、公司簡介、使用手冊、技術文件、資料分析、年度總結、新年快樂、台灣、香港、高雄、台中。"
    "我們的朋友明天從台南坐火車來，下午到達。媽媽做了很多好吃的菜，有魚、肉和新鮮的蔬菜。這個問題很重要，"
    "大家一起討論一下。他每天早上六點起床，然後去跑步。圖書館裡有各種各樣的書和雜誌。請在下面簽名並寫上日期。"
    "系統更新以後，舊的檔案都保存在備份目錄裡。這些是去年夏天在海邊拍的風景照。";

// Kana are learnt one by one like Han characters, at 12 for each that occurs here. They separate
// Japanese from Chinese most sharply, because a kana costs -10 under either Chinese language. Han
// characters alone say less: 会 is in this sample and in the simplified one.
constexpr std::string_view kJapanese =
    "昨日は天気が良かったので、公園へ散歩に行きました。子供たちは広場で遊び、犬は芝生の上を走り回っていました。"
    "向かいの店でパンとバターと卵と牛乳を買わなければなりません。会議は水曜日の午前十時に行われます。旅行の写真を"
    "送ってもらえますか。兄は病院で医者として五年間働いています。今年の冬は長くて寒く、雪がたくさん降りました。"
    "今読んでいる本は東京の歴史について書かれています。ドアを閉めて、電気を消してください。お誕生日おめでとう"
    "ございます。電気料金の請求書が今日届きました。これは部署の前四半期の業務報告書です。手伝ってくれて本当に"
    "ありがとう。ファイル、資料、契約書、表、画像、動画、音楽、ソフトウェア、インストール、説明書、バックアップ、"
    "計画、会議の記録、家族のアルバム、名簿、製品カタログ、会社案内、取扱説明書、技術文書、データ分析、年次まとめ、"
    "あけましておめでとう、日本、大阪、京都、名古屋。友達は明日の午後、新幹線で来る予定です。母はおいしい料理を"
    "たくさん作りました。この問題はとても大切なので、みんなで話し合いましょう。彼は毎朝六時に起きて走ります。"
    "図書館にはいろいろな本や雑誌があります。下に名前と日付を書いてください。古いファイルはバックアップの"
    "フォルダに保存してあります。これは去年の夏に海で撮った景色の写真です。";

// Must name each enumerator once. An initialiser too many fails to compile, but one too few does
// not: the rest of the array is filled with value 0, which is French. French would then be learnt
// twice, and the language left out would keep an empty model.
constexpr std::array<Language, kLanguageCount> kAll = {
    Language::French,  Language::German,  Language::Spanish,  Language::Portuguese,        Language::Italian,
    Language::Danish,  Language::Swedish, Language::Dutch,    Language::Polish,            Language::Czech,
    Language::Hungarian, Language::Russian, Language::Ukrainian, Language::ChineseSimplified,
    Language::ChineseTraditional, Language::Japanese,
};

}  // namespace

// Chooses between two ways of scoring: true leads to membership tests on single characters, false
// to letter pairs. It also decides whether full-width punctuation is free or costs 4 points.
bool isCjkLanguage(Language language)
{
    // A new language written in Han characters has to join this test, or cjkScore returns -10 for
    // each of them before it consults the learnt set.
    return language == Language::ChineseSimplified || language == Language::ChineseTraditional ||
           language == Language::Japanese;
}

// The views point at string literals, so they have no owner and stay valid for the whole run.
// Decode before counting letters: é is two bytes here but one character in the model.
std::string_view languageText(Language language)
{
    // Without a default label, a compiler that checks enum switches can report a language added
    // without a text.
    switch (language) {
    case Language::French: return kFrench;
    case Language::German: return kGerman;
    case Language::Spanish: return kSpanish;
    case Language::Portuguese: return kPortuguese;
    case Language::Italian: return kItalian;
    case Language::Danish: return kDanish;
    case Language::Swedish: return kSwedish;
    case Language::Dutch: return kDutch;
    case Language::Polish: return kPolish;
    case Language::Czech: return kCzech;
    case Language::Hungarian: return kHungarian;
    case Language::Russian: return kRussian;
    case Language::Ukrainian: return kUkrainian;
    case Language::ChineseSimplified: return kChineseSimplified;
    case Language::ChineseTraditional: return kChineseTraditional;
    case Language::Japanese: return kJapanese;
    }
    // Reached when the value matches no case. The caller gets an empty view and no error, so a
    // forgotten language would be learnt as a model that knows no letters.
    return {};
}

// The span refers to an array with static lifetime, so callers may keep it. modelOf stores by enum
// value, which leaves the order of this list without effect on scores.
std::span<const Language> allLanguages() { return kAll; }
