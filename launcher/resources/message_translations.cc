// The message table in the 29 languages besides English. Arabic has only the
// download and extraction messages, and the security messages (118, 119) exist
// in English only; the message table shows English for whatever a language
// lacks. Product names stay as they are; "%d" is the system error code.
#include "launcher/resources/message_catalog.h"

namespace launcher {
namespace {

// Registered under 10, the bare primary language without a region. Regional IDs such as 1034, 2058
// and 3082 therefore miss the exact lookup and arrive here because their low ten bits are 10. Like
// the other full tables it holds 101 to 106 and 109 to 117. Lookup is a linear scan by ID, so the
// order of entries is free, but a second entry with the same ID would never be found.
constexpr MessageEntry kSpanish[] = {
    {101,
     L"No se encontró ninguna máquina virtual Java válida para cargar.\n\nEs posible que deba "
     L"reinstalar una máquina virtual Java compatible."},
    {102, L"Falta el archivo de propiedades de Quickmast"},
    {103, L"Se produjo el error de Windows %d al cargar la máquina virtual Java"},
    {104, L"El archivo de propiedades de Parcelor contiene información no válida"},
    {105, L"No se pudo conectar con la URL especificada"},
    {106, L"Error al descargar la JVM"},
    {109, L"Error al descargar el paquete de la máquina virtual. El instalador se cerrará..."},
    {110, L"Error de Quickmast"},
    {111, L"Error de conexión de red"},
    {112, L"Error al extraer la JVM"},
    {113,
     L"No se pudo extraer el paquete de la máquina virtual descargado. El instalador se "
     L"cerrará..."},
    {114, L"Descargando"},
    {115, L"Descargando el paquete de la máquina virtual Java"},
    {116, L"Extrayendo"},
    {117, L"Extrayendo el paquete de la máquina virtual Java"},
};

// Lacks 101 to 104 and 110 besides the security messages. messageLanguageFor still answers 1025
// for an Arabic user, so findMessageString(1025, 101) gives null and the fallback has to be made
// per message, not per language. Other regions share the table: 3073 (ar-EG) has the low bits 1,
// as 1025 has. The text is stored in reading order, and laying it out from right to left is left
// to whatever draws it.
constexpr MessageEntry kArabic[] = {
    {105, L"تعذر الاتصال بعنوان URL المحدد"},
    {106, L"خطأ في تنزيل JVM"},
    {109, L"فشل تنزيل حزمة الجهاز الظاهري. سيتم إنهاء برنامج التثبيت..."},
    {111, L"خطأ في الاتصال بالشبكة"},
    {112, L"خطأ في استخراج JVM"},
    {113, L"تعذر استخراج حزمة الجهاز الظاهري التي تم تنزيلها. سيتم إنهاء برنامج التثبيت..."},
    {114, L"جارٍ التنزيل"},
    {115, L"جارٍ تنزيل حزمة جهاز Java الظاهري"},
    {116, L"جارٍ الاستخراج"},
    {117, L"جارٍ استخراج حزمة جهاز Java الظاهري"},
};

// Catalan is a primary language of its own: 1027 has the low bits 3, while Spanish has 10. The two
// tables never stand in for each other. The middle dot in "instal·lar" and "instal·lador" is part
// of the spelling and must not be replaced by a full stop or a hyphen.
constexpr MessageEntry kCatalan[] = {
    {101,
     L"No s'ha trobat cap màquina virtual Java vàlida per carregar.\n\nPotser cal que torneu a "
     L"instal·lar una màquina virtual Java compatible."},
    {102, L"Falta el fitxer de propietats de Quickmast"},
    {103, L"S'ha produït l'error de Windows %d en carregar la màquina virtual Java"},
    {104, L"El fitxer de propietats de Parcelor conté informació no vàlida"},
    {105, L"No s'ha pogut connectar a l'URL especificat"},
    {106, L"Error en baixar la JVM"},
    {109, L"No s'ha pogut baixar el paquet de la màquina virtual. L'instal·lador es tancarà..."},
    {110, L"Error de Quickmast"},
    {111, L"Error de connexió de xarxa"},
    {112, L"Error en extreure la JVM"},
    {113,
     L"No s'ha pogut extreure el paquet de la màquina virtual baixat. L'instal·lador es "
     L"tancarà..."},
    {114, L"S'està baixant"},
    {115, L"S'està baixant el paquet de la màquina virtual Java"},
    {116, L"S'està extraient"},
    {117, L"S'està extraient el paquet de la màquina virtual Java"},
};

// Serves 1028 exactly and also Chinese regions without their own row: 3076 (zh-HK) has the low
// bits 4, and 1028 is the first row with that value. Moving the Simplified row ahead of it would
// switch those users to the other script. The sentences follow each other without a space, since
// the full-width full stop already carries the gap.
constexpr MessageEntry kChineseTraditional[] = {
    {101, L"找不到可載入的有效 Java 虛擬機器。\n\n您可能需要重新安裝支援的 Java 虛擬機器。"},
    {102, L"找不到 Quickmast 屬性檔案"},
    {103, L"載入 Java VM 時發生 Windows 錯誤 %d"},
    {104, L"Parcelor 屬性檔案包含無效的資訊"},
    {105, L"無法連線到指定的 URL"},
    {106, L"JVM 下載錯誤"},
    {109, L"VM 套件下載失敗。安裝程式即將結束..."},
    {110, L"Quickmast 錯誤"},
    {111, L"網路連線錯誤"},
    {112, L"JVM 解壓縮錯誤"},
    {113, L"無法解壓縮已下載的 VM 套件。安裝程式即將結束..."},
    {114, L"正在下載"},
    {115, L"正在下載 Java 虛擬機器套件"},
    {116, L"正在解壓縮"},
    {117, L"正在解壓縮 Java 虛擬機器套件"},
};

// In 103 the error number closes the sentence, where English has it in the middle. The text must
// therefore be formatted as a whole and not assembled from pieces around the number. Slovak has
// its own table and primary language (27 against 5 here), so neither language falls back to the
// other.
constexpr MessageEntry kCzech[] = {
    {101,
     L"Nelze najít platný virtuální počítač Java, který by bylo možné načíst.\n\nPravděpodobně "
     L"bude nutné znovu nainstalovat podporovaný virtuální počítač Java."},
    {102, L"Chybí soubor vlastností Quickmast"},
    {103, L"Při načítání virtuálního počítače Java došlo k chybě systému Windows %d"},
    {104, L"Soubor vlastností Parcelor obsahuje neplatné informace"},
    {105, L"Nelze se připojit k zadané adrese URL"},
    {106, L"Chyba při stahování JVM"},
    {109, L"Stažení balíčku VM se nezdařilo. Instalační program bude ukončen..."},
    {110, L"Chyba Quickmast"},
    {111, L"Chyba síťového připojení"},
    {112, L"Chyba při rozbalování JVM"},
    {113, L"Stažený balíček VM nelze rozbalit. Instalační program bude ukončen..."},
    {114, L"Stahování"},
    {115, L"Stahování balíčku virtuálního počítače Java"},
    {116, L"Rozbalování"},
    {117, L"Rozbalování balíčku virtuálního počítače Java"},
};

// 116 is "Pakker ud", but in 117 the object stands between the two words: "Pakker pakken ... ud".
// The longer progress text can't be made by appending to the short one, which is why each is a
// complete message. Danish has the low bits 6, apart from Norwegian with 20 and Swedish with 29.
constexpr MessageEntry kDanish[] = {
    {101,
     L"Der blev ikke fundet en gyldig virtuel Java-maskine, der kan indlæses.\n\nDu skal muligvis "
     L"geninstallere en understøttet virtuel Java-maskine."},
    {102, L"Egenskabsfilen til Quickmast mangler"},
    {103, L"Windows-fejl %d opstod under indlæsning af den virtuelle Java-maskine"},
    {104, L"Egenskabsfilen til Parcelor indeholder ugyldige oplysninger"},
    {105, L"Der kunne ikke oprettes forbindelse til den angivne URL-adresse"},
    {106, L"Fejl ved download af JVM"},
    {109, L"Download af VM-pakken mislykkedes. Installationsprogrammet afsluttes..."},
    {110, L"Quickmast-fejl"},
    {111, L"Fejl i netværksforbindelsen"},
    {112, L"Fejl ved udpakning af JVM"},
    {113, L"Den downloadede VM-pakke kunne ikke pakkes ud. Installationsprogrammet afsluttes..."},
    {114, L"Downloader"},
    {115, L"Downloader pakken med den virtuelle Java-maskine"},
    {116, L"Pakker ud"},
    {117, L"Pakker pakken med den virtuelle Java-maskine ud"},
};

// Also read by users in Austria (3079) and Switzerland (2055), whose low bits are 7 like those of
// 1031. In 109 and 113 the sentence runs over two adjacent literals that the compiler joins
// without adding anything. The space before the closing quote after "wird" is what keeps it apart
// from "beendet", so it has to survive rewrapping.
constexpr MessageEntry kGerman[] = {
    {101,
     L"Es wurde keine gültige Java Virtual Machine zum Laden gefunden.\n\nMöglicherweise müssen "
     L"Sie eine unterstützte Java Virtual Machine neu installieren."},
    {102, L"Die Quickmast-Eigenschaftendatei fehlt"},
    {103, L"Beim Laden der Java VM ist der Windows-Fehler %d aufgetreten"},
    {104, L"Die Parcelor-Eigenschaftendatei enthält ungültige Informationen"},
    {105, L"Es konnte keine Verbindung zur angegebenen URL hergestellt werden"},
    {106, L"Fehler beim Herunterladen der JVM"},
    {109,
     L"Das Herunterladen des VM-Pakets ist fehlgeschlagen. Das Installationsprogramm wird "
     L"beendet..."},
    {110, L"Quickmast-Fehler"},
    {111, L"Fehler bei der Netzwerkverbindung"},
    {112, L"Fehler beim Entpacken der JVM"},
    {113,
     L"Das heruntergeladene VM-Paket konnte nicht entpackt werden. Das Installationsprogramm wird "
     L"beendet..."},
    {114, L"Wird heruntergeladen"},
    {115, L"Java Virtual Machine-Paket wird heruntergeladen"},
    {116, L"Wird entpackt"},
    {117, L"Java Virtual Machine-Paket wird entpackt"},
};

// The only table in Greek script, so nearly each character lies outside ASCII. The literals are
// wide, and their content depends on the compiler reading the source in the encoding it was saved
// in. A mismatch would garble the text without any error at the lookup. 2056 (el-CY) has the low
// bits 8 and reads this table too.
constexpr MessageEntry kGreek[] = {
    {101,
     L"Δεν βρέθηκε έγκυρη εικονική μηχανή Java για φόρτωση.\n\nΊσως χρειαστεί να εγκαταστήσετε "
     L"ξανά μια υποστηριζόμενη εικονική μηχανή Java."},
    {102, L"Λείπει το αρχείο ιδιοτήτων του Quickmast"},
    {103, L"Παρουσιάστηκε σφάλμα Windows %d κατά τη φόρτωση της εικονικής μηχανής Java"},
    {104, L"Το αρχείο ιδιοτήτων του Parcelor περιέχει μη έγκυρες πληροφορίες"},
    {105, L"Δεν ήταν δυνατή η σύνδεση με την καθορισμένη διεύθυνση URL"},
    {106, L"Σφάλμα λήψης JVM"},
    {109, L"Η λήψη του πακέτου VM απέτυχε. Το πρόγραμμα εγκατάστασης τερματίζεται..."},
    {110, L"Σφάλμα Quickmast"},
    {111, L"Σφάλμα σύνδεσης δικτύου"},
    {112, L"Σφάλμα αποσυμπίεσης JVM"},
    {113,
     L"Δεν ήταν δυνατή η αποσυμπίεση του πακέτου VM που λήφθηκε. Το πρόγραμμα εγκατάστασης "
     L"τερματίζεται..."},
    {114, L"Λήψη"},
    {115, L"Λήψη πακέτου εικονικής μηχανής Java"},
    {116, L"Αποσυμπίεση"},
    {117, L"Αποσυμπίεση πακέτου εικονικής μηχανής Java"},
};

// Finnish attaches endings and compounds to names: "JVM:n" carries a case ending after the colon,
// and "Quickmast-ominaisuustiedosto" joins the product name with a hyphen. A search and replace of
// a name must keep the colon or hyphen and what follows it. 1035 has the low bits 11.
constexpr MessageEntry kFinnish[] = {
    {101,
     L"Ladattavaa kelvollista Java-virtuaalikonetta ei löytynyt.\n\nSinun on ehkä asennettava "
     L"tuettu Java-virtuaalikone uudelleen."},
    {102, L"Quickmast-ominaisuustiedosto puuttuu"},
    {103, L"Windows-virhe %d Java-virtuaalikoneen latauksen aikana"},
    {104, L"Parcelor-ominaisuustiedosto sisältää virheellisiä tietoja"},
    {105, L"Yhteyttä määritettyyn URL-osoitteeseen ei voitu muodostaa"},
    {106, L"JVM:n latausvirhe"},
    {109, L"VM-paketin lataus epäonnistui. Asennusohjelma lopetetaan..."},
    {110, L"Quickmast-virhe"},
    {111, L"Verkkoyhteysvirhe"},
    {112, L"JVM:n purkuvirhe"},
    {113, L"Ladattua VM-pakettia ei voitu purkaa. Asennusohjelma lopetetaan..."},
    {114, L"Ladataan"},
    {115, L"Ladataan Java-virtuaalikonepakettia"},
    {116, L"Puretaan"},
    {117, L"Puretaan Java-virtuaalikonepakettia"},
};

// Serves France and the French regions without a row of their own: 2060 (fr-BE) and 4108 (fr-CH)
// both have the low bits 12. Canadian French has its own table under 3084, which the exact lookup
// finds first. The two differ in wording, for example "introuvable" here and "manquant" there in
// 102, so a change to one often needs a matching change in the other.
constexpr MessageEntry kFrench[] = {
    {101,
     L"Impossible de trouver une machine virtuelle Java valide à charger.\n\nVous devrez peut-être "
     L"réinstaller une machine virtuelle Java prise en charge."},
    {102, L"Le fichier de propriétés de Quickmast est introuvable"},
    {103, L"L'erreur Windows %d s'est produite lors du chargement de la machine virtuelle Java"},
    {104, L"Le fichier de propriétés de Parcelor contient des informations non valides"},
    {105, L"Impossible de se connecter à l'URL indiquée"},
    {106, L"Erreur de téléchargement de la JVM"},
    {109,
     L"Le téléchargement du pack de la machine virtuelle a échoué. Fermeture du programme "
     L"d'installation..."},
    {110, L"Erreur Quickmast"},
    {111, L"Erreur de connexion réseau"},
    {112, L"Erreur d'extraction de la JVM"},
    {113,
     L"Impossible d'extraire le pack de la machine virtuelle téléchargé. Fermeture du programme "
     L"d'installation..."},
    {114, L"Téléchargement"},
    {115, L"Téléchargement du pack de la machine virtuelle Java"},
    {116, L"Extraction"},
    {117, L"Extraction du pack de la machine virtuelle Java"},
};

// 103 begins with the number, since Hungarian puts it ahead of the noun. The full stop after "%d"
// is plain text that marks an ordinal and not part of the format, because a precision would stand
// before the "d". Error 5 gives "5. számú Windows-hiba". The stop must stay directly behind the
// number.
constexpr MessageEntry kHungarian[] = {
    {101,
     L"Nem található betölthető érvényes Java virtuális gép.\n\nLehet, hogy újra kell telepítenie "
     L"egy támogatott Java virtuális gépet."},
    {102, L"Hiányzik a Quickmast tulajdonságfájlja"},
    {103, L"%d. számú Windows-hiba történt a Java virtuális gép betöltése közben"},
    {104, L"A Parcelor tulajdonságfájlja érvénytelen adatokat tartalmaz"},
    {105, L"Nem sikerült csatlakozni a megadott URL-címhez"},
    {106, L"JVM-letöltési hiba"},
    {109, L"Nem sikerült letölteni a VM-csomagot. A telepítő kilép..."},
    {110, L"Quickmast-hiba"},
    {111, L"Hálózati kapcsolódási hiba"},
    {112, L"JVM-kibontási hiba"},
    {113, L"Nem sikerült kibontani a letöltött VM-csomagot. A telepítő kilép..."},
    {114, L"Letöltés"},
    {115, L"A Java virtuálisgép-csomag letöltése"},
    {116, L"Kibontás"},
    {117, L"A Java virtuálisgép-csomag kibontása"},
};

// 109 and 113 end with the same words but are wrapped at different places: one breaks after "di",
// the other after "programma". In both the space sits at the end of the first literal, and losing
// it would run two words together. Swiss Italian, 2064, has the low bits 16 like 1040 and reads
// this table.
constexpr MessageEntry kItalian[] = {
    {101,
     L"Impossibile trovare una macchina virtuale Java valida da caricare.\n\nPotrebbe essere "
     L"necessario reinstallare una macchina virtuale Java supportata."},
    {102, L"Il file delle proprietà di Quickmast è mancante"},
    {103, L"Errore di Windows %d durante il caricamento della macchina virtuale Java"},
    {104, L"Il file delle proprietà di Parcelor contiene informazioni non valide"},
    {105, L"Impossibile connettersi all'URL specificato"},
    {106, L"Errore di download della JVM"},
    {109,
     L"Download del pacchetto della macchina virtuale non riuscito. Chiusura del programma di "
     L"installazione..."},
    {110, L"Errore di Quickmast"},
    {111, L"Errore di connessione di rete"},
    {112, L"Errore di estrazione della JVM"},
    {113,
     L"Impossibile estrarre il pacchetto della macchina virtuale scaricato. Chiusura del programma "
     L"di installazione..."},
    {114, L"Download in corso"},
    {115, L"Download del pacchetto della macchina virtuale Java in corso"},
    {116, L"Estrazione in corso"},
    {117, L"Estrazione del pacchetto della macchina virtuale Java in corso"},
};

// Japanese puts no spaces between its own words, but these texts set one around Latin words such
// as Java and around the number in 103. In 101 the line is broken right after "Java", so that
// space stands at the end of the second literal and is easy to lose when rewrapping. 1041 has the
// low bits 17.
constexpr MessageEntry kJapanese[] = {
    {101,
     L"読み込む有効な Java 仮想マシンが見つかりませんでした。\n\nサポートされている Java "
     L"仮想マシンを再インストールする必要がある可能性があります。"},
    {102, L"Quickmast プロパティファイルがありません"},
    {103, L"Java VM の読み込み中に Windows エラー %d が発生しました"},
    {104, L"Parcelor プロパティファイルに無効な情報が含まれています"},
    {105, L"指定された URL に接続できませんでした"},
    {106, L"JVM ダウンロードエラー"},
    {109, L"VM パックのダウンロードに失敗しました。インストーラを終了します..."},
    {110, L"Quickmast エラー"},
    {111, L"ネットワーク接続エラー"},
    {112, L"JVM 展開エラー"},
    {113, L"ダウンロードした VM パックを展開できませんでした。インストーラを終了します..."},
    {114, L"ダウンロード中"},
    {115, L"Java 仮想マシンパックをダウンロードしています"},
    {116, L"展開中"},
    {117, L"Java 仮想マシンパックを展開しています"},
};

// In 103 the particle "이(가)" follows "%d" without a space. Which of its two forms is right depends
// on how the number is read aloud, so both are given, as is usual for inserted values. Putting a
// space before it or dropping one form would be wrong for some numbers. 1042 has the low bits 18.
constexpr MessageEntry kKorean[] = {
    {101,
     L"로드할 유효한 Java 가상 머신을 찾을 수 없습니다.\n\n지원되는 Java 가상 머신을 다시 설치해야 "
     L"할 수 있습니다."},
    {102, L"Quickmast 속성 파일이 없습니다"},
    {103, L"Java VM을 로드하는 동안 Windows 오류 %d이(가) 발생했습니다"},
    {104, L"Parcelor 속성 파일에 잘못된 정보가 있습니다"},
    {105, L"지정한 URL에 연결할 수 없습니다"},
    {106, L"JVM 다운로드 오류"},
    {109, L"VM 팩을 다운로드하지 못했습니다. 설치 프로그램을 종료합니다..."},
    {110, L"Quickmast 오류"},
    {111, L"네트워크 연결 오류"},
    {112, L"JVM 압축 풀기 오류"},
    {113, L"다운로드한 VM 팩의 압축을 풀 수 없습니다. 설치 프로그램을 종료합니다..."},
    {114, L"다운로드 중"},
    {115, L"Java 가상 머신 팩을 다운로드하는 중"},
    {116, L"압축을 푸는 중"},
    {117, L"Java 가상 머신 팩의 압축을 푸는 중"},
};

// Read by Belgian users as well: 2067 (nl-BE) has the low bits 19, as 1043 has, and no row of its
// own. The progress texts 114 to 117 all start with "Bezig met", so they are noun-like phrases
// that stand alone. 115 and 117 name the package, 114 and 116 only the activity.
constexpr MessageEntry kDutch[] = {
    {101,
     L"Er is geen geldige virtuele Java-machine gevonden om te laden.\n\nMogelijk moet u een "
     L"ondersteunde virtuele Java-machine opnieuw installeren."},
    {102, L"Het eigenschappenbestand van Quickmast ontbreekt"},
    {103, L"Windows-fout %d is opgetreden bij het laden van de virtuele Java-machine"},
    {104, L"Het eigenschappenbestand van Parcelor bevat ongeldige gegevens"},
    {105, L"Kan geen verbinding maken met de opgegeven URL"},
    {106, L"Fout bij downloaden van JVM"},
    {109, L"Downloaden van VM-pakket is mislukt. Het installatieprogramma wordt afgesloten..."},
    {110, L"Quickmast-fout"},
    {111, L"Fout in netwerkverbinding"},
    {112, L"Fout bij uitpakken van JVM"},
    {113,
     L"Kan het gedownloade VM-pakket niet uitpakken. Het installatieprogramma wordt afgesloten..."},
    {114, L"Bezig met downloaden"},
    {115, L"Bezig met downloaden van het pakket met de virtuele Java-machine"},
    {116, L"Bezig met uitpakken"},
    {117, L"Bezig met uitpakken van het pakket met de virtuele Java-machine"},
};

// The text is Bokmål, the written form that 1044 stands for. Nynorsk, 2068, has the same low bits,
// 20, and no row of its own, so messageLanguageFor gives 1044 for it too. As with English, 103
// takes the error number right after the words for a Windows error.
constexpr MessageEntry kNorwegian[] = {
    {101,
     L"Finner ingen gyldig virtuell Java-maskin å laste inn.\n\nDu må kanskje installere en "
     L"støttet virtuell Java-maskin på nytt."},
    {102, L"Egenskapsfilen for Quickmast mangler"},
    {103, L"Windows-feil %d oppstod under innlasting av den virtuelle Java-maskinen"},
    {104, L"Egenskapsfilen for Parcelor inneholder ugyldig informasjon"},
    {105, L"Kan ikke koble til den angitte URL-adressen"},
    {106, L"Feil ved nedlasting av JVM"},
    {109, L"Nedlasting av VM-pakken mislyktes. Installasjonsprogrammet avsluttes..."},
    {110, L"Quickmast-feil"},
    {111, L"Feil ved nettverkstilkobling"},
    {112, L"Feil ved utpakking av JVM"},
    {113, L"Kan ikke pakke ut den nedlastede VM-pakken. Installasjonsprogrammet avsluttes..."},
    {114, L"Laster ned"},
    {115, L"Laster ned pakken med den virtuelle Java-maskinen"},
    {116, L"Pakker ut"},
    {117, L"Pakker ut pakken med den virtuelle Java-maskinen"},
};

// Writes out "maszyna wirtualna" in 109 and 113 where English says VM, and keeps the short form
// only in JVM. The noun changes its ending with its place in the sentence, as in "maszyny
// wirtualnej", so the term can't be replaced by one fixed string. 1045 has the low bits 21.
constexpr MessageEntry kPolish[] = {
    {101,
     L"Nie można znaleźć prawidłowej maszyny wirtualnej Java do załadowania.\n\nMoże być konieczne "
     L"ponowne zainstalowanie obsługiwanej maszyny wirtualnej Java."},
    {102, L"Brak pliku właściwości Quickmast"},
    {103, L"Podczas ładowania maszyny wirtualnej Java wystąpił błąd systemu Windows %d"},
    {104, L"Plik właściwości Parcelor zawiera nieprawidłowe informacje"},
    {105, L"Nie można połączyć się z podanym adresem URL"},
    {106, L"Błąd pobierania JVM"},
    {109,
     L"Pobieranie pakietu maszyny wirtualnej nie powiodło się. Instalator zostanie zamknięty..."},
    {110, L"Błąd Quickmast"},
    {111, L"Błąd połączenia sieciowego"},
    {112, L"Błąd rozpakowywania JVM"},
    {113,
     L"Nie można rozpakować pobranego pakietu maszyny wirtualnej. Instalator zostanie "
     L"zamknięty..."},
    {114, L"Pobieranie"},
    {115, L"Pobieranie pakietu maszyny wirtualnej Java"},
    {116, L"Rozpakowywanie"},
    {117, L"Rozpakowywanie pakietu maszyny wirtualnej Java"},
};

// Of the two Portuguese tables this one comes first in the catalog list. Both IDs have the low
// bits 22, so a Portuguese ID with no row of its own reads the Brazilian text: 22 itself, the
// language without a region, gives 1046. Portugal is not affected, since 2070 is found by the
// exact lookup before the primary languages are compared.
constexpr MessageEntry kPortugueseBrazil[] = {
    {101,
     L"Não foi possível encontrar uma máquina virtual Java válida para carregar.\n\nTalvez seja "
     L"necessário reinstalar uma máquina virtual Java compatível."},
    {102, L"O arquivo de propriedades do Quickmast está ausente"},
    {103, L"Ocorreu o erro do Windows %d ao carregar a máquina virtual Java"},
    {104, L"O arquivo de propriedades do Parcelor contém informações inválidas"},
    {105, L"Não foi possível conectar à URL especificada"},
    {106, L"Erro no download da JVM"},
    {109, L"Falha no download do pacote da máquina virtual. Saindo do instalador..."},
    {110, L"Erro do Quickmast"},
    {111, L"Erro de conexão de rede"},
    {112, L"Erro na extração da JVM"},
    {113, L"Não foi possível extrair o pacote da máquina virtual baixado. Saindo do instalador..."},
    {114, L"Baixando"},
    {115, L"Baixando o pacote da máquina virtual Java"},
    {116, L"Extraindo"},
    {117, L"Extraindo o pacote da máquina virtual Java"},
};

// "Загрузка" means both loading and downloading. 101 and 103 use it for loading the VM into the
// process, while 106, 109, 114 and 115 use it for the download. When editing, go by the message ID
// and not by the Russian word. 2073 (ru-MD) has the low bits 25 and comes here as well; Ukrainian,
// 1058, has 34 and gets English.
constexpr MessageEntry kRussian[] = {
    {101,
     L"Не удалось найти допустимую виртуальную машину Java для загрузки.\n\nВозможно, потребуется "
     L"переустановить поддерживаемую виртуальную машину Java."},
    {102, L"Отсутствует файл свойств Quickmast"},
    {103, L"При загрузке виртуальной машины Java произошла ошибка Windows %d"},
    {104, L"Файл свойств Parcelor содержит недопустимые сведения"},
    {105, L"Не удалось подключиться к указанному URL-адресу"},
    {106, L"Ошибка загрузки JVM"},
    {109,
     L"Не удалось загрузить пакет виртуальной машины. Программа установки завершает работу..."},
    {110, L"Ошибка Quickmast"},
    {111, L"Ошибка сетевого подключения"},
    {112, L"Ошибка распаковки JVM"},
    {113,
     L"Не удалось распаковать загруженный пакет виртуальной машины. Программа установки завершает "
     L"работу..."},
    {114, L"Загрузка"},
    {115, L"Загрузка пакета виртуальной машины Java"},
    {116, L"Распаковка"},
    {117, L"Распаковка пакета виртуальной машины Java"},
};

// 101 is split over three literals, and the blank line between its two sentences falls inside the
// second one, not at a line end as in the neighbouring tables. The first literal ends in a space
// before "načítať" and the second before "Java". 1051 has the low bits 27, so the Czech table is
// not used for Slovak.
constexpr MessageEntry kSlovak[] = {
    {101,
     L"Nepodarilo sa nájsť platný virtuálny počítač Java, ktorý by sa dal "
     L"načítať.\n\nPravdepodobne bude potrebné znova nainštalovať podporovaný virtuálny počítač "
     L"Java."},
    {102, L"Chýba súbor vlastností Quickmast"},
    {103, L"Pri načítavaní virtuálneho počítača Java sa vyskytla chyba systému Windows %d"},
    {104, L"Súbor vlastností Parcelor obsahuje neplatné informácie"},
    {105, L"Nepodarilo sa pripojiť k zadanej adrese URL"},
    {106, L"Chyba pri preberaní JVM"},
    {109, L"Prevzatie balíka VM zlyhalo. Inštalačný program sa ukončí..."},
    {110, L"Chyba Quickmast"},
    {111, L"Chyba sieťového pripojenia"},
    {112, L"Chyba pri rozbaľovaní JVM"},
    {113, L"Prevzatý balík VM sa nepodarilo rozbaliť. Inštalačný program sa ukončí..."},
    {114, L"Preberá sa"},
    {115, L"Preberá sa balík virtuálneho počítača Java"},
    {116, L"Rozbaľuje sa"},
    {117, L"Rozbaľuje sa balík virtuálneho počítača Java"},
};

// Swedish users in Finland, 2077, get this table because their low bits are 29, as in 1053.
// Finnish has 11, so the country plays no part in the choice. The virtual machine is called
// "virtuell Java-dator" throughout, and "datorn" in 103, 115 and 117 is the same term with the
// definite ending.
constexpr MessageEntry kSwedish[] = {
    {101,
     L"Det gick inte att hitta någon giltig virtuell Java-dator att läsa in.\n\nDu kan behöva "
     L"installera om en virtuell Java-dator som stöds."},
    {102, L"Egenskapsfilen för Quickmast saknas"},
    {103, L"Windows-fel %d inträffade när den virtuella Java-datorn lästes in"},
    {104, L"Egenskapsfilen för Parcelor innehåller ogiltig information"},
    {105, L"Det gick inte att ansluta till den angivna URL-adressen"},
    {106, L"Fel vid hämtning av JVM"},
    {109, L"Hämtningen av VM-paketet misslyckades. Installationsprogrammet avslutas..."},
    {110, L"Quickmast-fel"},
    {111, L"Fel vid nätverksanslutning"},
    {112, L"Fel vid uppackning av JVM"},
    {113,
     L"Det gick inte att packa upp det hämtade VM-paketet. Installationsprogrammet avslutas..."},
    {114, L"Hämtar"},
    {115, L"Hämtar paketet med den virtuella Java-datorn"},
    {116, L"Packar upp"},
    {117, L"Packar upp paketet med den virtuella Java-datorn"},
};

// Thai writes words without spaces and these texts have no full stop between sentences. The single
// space in 109 and 113 is therefore the sentence break, and the blank line does that work in 101.
// Neither may be removed as stray whitespace. 1054 has the low bits 30.
constexpr MessageEntry kThai[] = {
    {101,
     L"ไม่พบ Java Virtual Machine ที่ถูกต้องสำหรับโหลด\n\nคุณอาจต้องติดตั้ง Java Virtual Machine ที่รองรับใหม่"},
    {102, L"ไม่พบไฟล์คุณสมบัติของ Quickmast"},
    {103, L"เกิดข้อผิดพลาด Windows %d ขณะโหลด Java VM"},
    {104, L"ไฟล์คุณสมบัติของ Parcelor มีข้อมูลที่ไม่ถูกต้อง"},
    {105, L"ไม่สามารถเชื่อมต่อกับ URL ที่ระบุ"},
    {106, L"ข้อผิดพลาดในการดาวน์โหลด JVM"},
    {109, L"ดาวน์โหลดแพ็ก VM ไม่สำเร็จ โปรแกรมติดตั้งกำลังจะปิด..."},
    {110, L"ข้อผิดพลาดของ Quickmast"},
    {111, L"ข้อผิดพลาดในการเชื่อมต่อเครือข่าย"},
    {112, L"ข้อผิดพลาดในการแตกไฟล์ JVM"},
    {113, L"ไม่สามารถแตกไฟล์แพ็ก VM ที่ดาวน์โหลดมา โปรแกรมติดตั้งกำลังจะปิด..."},
    {114, L"กำลังดาวน์โหลด"},
    {115, L"กำลังดาวน์โหลดแพ็ก Java Virtual Machine"},
    {116, L"กำลังแตกไฟล์"},
    {117, L"กำลังแตกไฟล์แพ็ก Java Virtual Machine"},
};

constexpr MessageEntry kTurkish[] = {
    {101,
     L"Yüklenecek geçerli bir Java sanal makinesi bulunamadı.\n\nDesteklenen bir Java sanal "
     L"makinesini yeniden yüklemeniz gerekebilir."},
    {102, L"Quickmast özellikler dosyası eksik"},
    {103, L"Java sanal makinesi yüklenirken %d numaralı Windows hatası oluştu"},
    {104, L"Parcelor özellikler dosyası geçersiz bilgiler içeriyor"},
    {105, L"Belirtilen URL'ye bağlanılamadı"},
    {106, L"JVM indirme hatası"},
    {109, L"VM paketi indirilemedi. Yükleyiciden çıkılıyor..."},
    {110, L"Quickmast Hatası"},
    {111, L"Ağ Bağlantısı Hatası"},
    {112, L"JVM Ayıklama Hatası"},
    {113, L"İndirilen VM paketi ayıklanamadı. Yükleyiciden çıkılıyor..."},
    {114, L"İndiriliyor"},
    {115, L"Java sanal makinesi paketi indiriliyor"},
    {116, L"Ayıklanıyor"},
    {117, L"Java sanal makinesi paketi ayıklanıyor"},
};

// Serves 1057, whose low bits are 33. Malay is closely related but counts as another primary
// language: 1086 gives 62, matches no row and ends at English. Only the number decides, so similar
// languages are not linked unless a row is added for them. In 103 the error number follows
// "Windows" directly.
constexpr MessageEntry kIndonesian[] = {
    {101,
     L"Tidak dapat menemukan mesin virtual Java yang valid untuk dimuat.\n\nAnda mungkin perlu "
     L"menginstal ulang mesin virtual Java yang didukung."},
    {102, L"File properti Quickmast tidak ada"},
    {103, L"Terjadi kesalahan Windows %d saat memuat Java VM"},
    {104, L"File properti Parcelor berisi informasi yang tidak valid"},
    {105, L"Tidak dapat terhubung ke URL yang ditentukan"},
    {106, L"Kesalahan Pengunduhan JVM"},
    {109, L"Pengunduhan paket VM gagal. Penginstal akan keluar..."},
    {110, L"Kesalahan Quickmast"},
    {111, L"Kesalahan Koneksi Jaringan"},
    {112, L"Kesalahan Ekstraksi JVM"},
    {113, L"Tidak dapat mengekstrak paket VM yang diunduh. Penginstal akan keluar..."},
    {114, L"Mengunduh"},
    {115, L"Mengunduh paket Mesin Virtual Java"},
    {116, L"Mengekstrak"},
    {117, L"Mengekstrak paket Mesin Virtual Java"},
};

// 1060 has the low bits 36. Croatian, 1050, has 26 and no table, so messageLanguageFor gives 1033
// for it and not its neighbour. The sentence in 103 ends with the error number, so a full stop
// added behind "%d" would be shown next to it.
constexpr MessageEntry kSlovenian[] = {
    {101,
     L"Veljavnega navideznega računalnika Java za nalaganje ni bilo mogoče najti.\n\nMorda boste "
     L"morali znova namestiti podprt navidezni računalnik Java."},
    {102, L"Datoteka z lastnostmi Quickmast manjka"},
    {103, L"Med nalaganjem navideznega računalnika Java je prišlo do napake sistema Windows %d"},
    {104, L"Datoteka z lastnostmi Parcelor vsebuje neveljavne podatke"},
    {105, L"Povezave z navedenim URL-jem ni bilo mogoče vzpostaviti"},
    {106, L"Napaka pri prenosu JVM"},
    {109, L"Prenos paketa VM ni uspel. Namestitveni program se bo končal..."},
    {110, L"Napaka Quickmast"},
    {111, L"Napaka omrežne povezave"},
    {112, L"Napaka pri razširjanju JVM"},
    {113, L"Prenesenega paketa VM ni bilo mogoče razširiti. Namestitveni program se bo končal..."},
    {114, L"Prenašanje"},
    {115, L"Prenašanje paketa navideznega računalnika Java"},
    {116, L"Razširjanje"},
    {117, L"Razširjanje paketa navideznega računalnika Java"},
};

// Basque puts case endings on names. They follow a hyphen in "Quickmast-en", "Parcelor-en" and
// "Windows-en", but are attached directly in "JVMa" and "URLarekin". The names themselves are
// unchanged, and a renamed product needs its ending checked. 1069 has the low bits 45, so neither
// Spanish nor French serves as its fallback.
constexpr MessageEntry kBasque[] = {
    {101,
     L"Ez da kargatzeko Java makina birtual baliozkorik aurkitu.\n\nBaliteke onartutako Java "
     L"makina birtual bat berriro instalatu behar izatea."},
    {102, L"Quickmast-en propietate-fitxategia falta da"},
    {103, L"Windows-en %d errorea gertatu da Java makina birtuala kargatzean"},
    {104, L"Parcelor-en propietate-fitxategiak informazio baliogabea dauka"},
    {105, L"Ezin izan da zehaztutako URLarekin konektatu"},
    {106, L"Errorea JVMa deskargatzean"},
    {109,
     L"Huts egin du makina birtualaren paketea deskargatzeak. Instalatzailea irteten ari da..."},
    {110, L"Quickmast-en errorea"},
    {111, L"Sareko konexio-errorea"},
    {112, L"Errorea JVMa erauztean"},
    {113,
     L"Ezin izan da deskargatutako makina birtualaren paketea erauzi. Instalatzailea irteten ari "
     L"da..."},
    {114, L"Deskargatzen"},
    {115, L"Java makina birtualaren paketea deskargatzen"},
    {116, L"Erauzten"},
    {117, L"Java makina birtualaren paketea erauzten"},
};

// Reached only by the exact ID 2052. It shares the low bits 4 with the Traditional table, which
// stands earlier in the list and wins each comparison by primary language. An ID such as 4100
// (zh-SG) given directly to messageLanguageFor therefore yields 1028; a caller that wants this
// table has to pass 2052.
constexpr MessageEntry kChineseSimplified[] = {
    {101, L"找不到可加载的有效 Java 虚拟机。\n\n您可能需要重新安装受支持的 Java 虚拟机。"},
    {102, L"缺少 Quickmast 属性文件"},
    {103, L"加载 Java VM 时发生 Windows 错误 %d"},
    {104, L"Parcelor 属性文件包含无效信息"},
    {105, L"无法连接到指定的 URL"},
    {106, L"JVM 下载错误"},
    {109, L"VM 包下载失败。安装程序即将退出..."},
    {110, L"Quickmast 错误"},
    {111, L"网络连接错误"},
    {112, L"JVM 解压错误"},
    {113, L"无法解压已下载的 VM 包。安装程序即将退出..."},
    {114, L"正在下载"},
    {115, L"正在下载 Java 虚拟机包"},
    {116, L"正在解压"},
    {117, L"正在解压 Java 虚拟机包"},
};

// Reached only by the exact ID 2070, since the Brazilian row comes first for the low bits 22. The
// vocabulary differs on purpose of region: "ficheiro" and "transferir" here stand against
// "arquivo" and "baixar" there. Text should not be copied from one table to the other without
// adapting it.
constexpr MessageEntry kPortuguesePortugal[] = {
    {101,
     L"Não foi possível encontrar uma máquina virtual Java válida para carregar.\n\nPoderá ser "
     L"necessário reinstalar uma máquina virtual Java suportada."},
    {102, L"O ficheiro de propriedades do Quickmast está em falta"},
    {103, L"Ocorreu o erro do Windows %d ao carregar a máquina virtual Java"},
    {104, L"O ficheiro de propriedades do Parcelor contém informações inválidas"},
    {105, L"Não foi possível estabelecer ligação ao URL especificado"},
    {106, L"Erro ao transferir a JVM"},
    {109, L"A transferência do pacote da máquina virtual falhou. A sair do instalador..."},
    {110, L"Erro do Quickmast"},
    {111, L"Erro de ligação de rede"},
    {112, L"Erro ao extrair a JVM"},
    {113,
     L"Não foi possível extrair o pacote da máquina virtual transferido. A sair do instalador..."},
    {114, L"A transferir"},
    {115, L"A transferir o pacote da máquina virtual Java"},
    {116, L"A extrair"},
    {117, L"A extrair o pacote da máquina virtual Java"},
};

// Reached only by the exact ID 3084, because 1036 comes earlier with the same low bits, 12. It
// must not move ahead of that row, or Belgian and Swiss users would read Canadian wording. The VM
// pack is "l'ensemble" here and "le pack" in the other French table, and 114 and 116 add "en
// cours".
constexpr MessageEntry kFrenchCanada[] = {
    {101,
     L"Impossible de trouver une machine virtuelle Java valide à charger.\n\nVous devrez peut-être "
     L"réinstaller une machine virtuelle Java prise en charge."},
    {102, L"Le fichier de propriétés de Quickmast est manquant"},
    {103, L"L'erreur Windows %d est survenue lors du chargement de la machine virtuelle Java"},
    {104, L"Le fichier de propriétés de Parcelor contient des renseignements non valides"},
    {105, L"Impossible de se connecter à l'adresse URL indiquée"},
    {106, L"Erreur de téléchargement de la JVM"},
    {109,
     L"Le téléchargement de l'ensemble de la machine virtuelle a échoué. Fermeture du programme "
     L"d'installation..."},
    {110, L"Erreur Quickmast"},
    {111, L"Erreur de connexion au réseau"},
    {112, L"Erreur d'extraction de la JVM"},
    {113,
     L"Impossible d'extraire l'ensemble de la machine virtuelle téléchargé. Fermeture du programme "
     L"d'installation..."},
    {114, L"Téléchargement en cours"},
    {115, L"Téléchargement de l'ensemble de la machine virtuelle Java"},
    {116, L"Extraction en cours"},
    {117, L"Extraction de l'ensemble de la machine virtuelle Java"},
};

// Traditional Chinese comes before Simplified so that other Chinese regions
// without a table of their own read the first; the locale mapping already
// sends zh_CN and zh_SG to Simplified.
constexpr MessageCatalog kCatalogs[] = {
    {10, kSpanish},
    {1025, kArabic},
    {1027, kCatalan},
    {1028, kChineseTraditional},
    {1029, kCzech},
    {1030, kDanish},
    {1031, kGerman},
    {1032, kGreek},
    {1035, kFinnish},
    {1036, kFrench},
    {1038, kHungarian},
    {1040, kItalian},
    {1041, kJapanese},
    {1042, kKorean},
    {1043, kDutch},
    {1044, kNorwegian},
    {1045, kPolish},
    {1046, kPortugueseBrazil},
    {1049, kRussian},
    {1051, kSlovak},
    {1053, kSwedish},
    {1054, kThai},
    {1055, kTurkish},
    {1057, kIndonesian},
    {1060, kSlovenian},
    {1069, kBasque},
    {2052, kChineseSimplified},
    {2070, kPortuguesePortugal},
    {3084, kFrenchCanada},
};

}  // namespace

// A view of kCatalogs, not a copy; the array has static storage, so the view stays valid for the
// whole run. Its length comes from the array, and a new language needs just its table and a row.
// If the row shares its primary language with an existing one, its place decides which of them
// serves the remaining regions. The header's extern declaration makes this const object visible
// outside this source, where message_strings.cc scans it.
const std::span<const MessageCatalog> kTranslatedCatalogs(kCatalogs);

}  // namespace launcher
