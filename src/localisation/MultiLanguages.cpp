/*
 * Holds the interface texts of eight languages in a table built at compile time and returns one
 * text for the language now set. The state is one string, Language, holding a language code;
 * SetLanguage turns a position into that code, and each text request turns it back into a column.
 * A text is reached either by a property function, whose row is fixed at compile time, or by Text,
 * which searches for a key at run time. Both end in Select. The codes, display names and row texts
 * share one column order, so a change must be made in all three.
 */
#include "localisation/MultiLanguages.h"

#include <array>
#include <cstddef>

namespace zf {

// The code of the current language, English at the start. It is compared with kCodes at each text
// request, so a new value takes effect at the next request; strings already handed out are copies
// and keep their old language.
std::string MultiLanguages::Language{MultiLanguages::English};

namespace {

// Sizes the code list, the display names and the texts of every row. Too many entries in one of
// them stop the build, but too few do not: std::array fills the rest with empty views, so a
// language added to LanguageCount without its texts would show blanks.
constexpr std::size_t kLanguages = static_cast<std::size_t>(MultiLanguages::LanguageCount);

// Columns of the table, in position order.
constexpr std::array<std::string_view, kLanguages> kCodes{
    MultiLanguages::English, MultiLanguages::Russian, MultiLanguages::Spanish,
    MultiLanguages::Deutsch, MultiLanguages::Portugal, MultiLanguages::Korean,
    MultiLanguages::Japanese, MultiLanguages::Chinese};

// Each name stands at the position of its code in kCodes, so an index into this list can go
// straight to SetLanguage. Index 3 is "Deutsch"; SetLanguage(3) stores kCodes[3], and the texts
// then come from column 3, such as "Spiel beginnen".
constexpr std::array<std::string_view, kLanguages> kDisplayNames{
    "English", "Русский", "Español", "Deutsch", "Portugal", "한국어", "日本人", "中文"};

// One text in all languages. The views point into string literals, which live as long as the
// program, so the table can be built at compile time without copying characters.
struct Row {
    // Must equal the name of its property function letter for letter, since ZF_TEXT_PROPERTY looks
    // the row up by that name.
    std::string_view key;
    // Read by position only: a text left out in the middle moves the later ones one language to
    // the left and leaves the last column empty, without a build error.
    std::array<std::string_view, kLanguages> text; // en, ru, es, de, pt, kr, jp, cn
};

// One row per key, in declaration order.
constexpr std::array kTable{
    Row{"START_GAME",
        {"Start game", "Играть", "Empezar juego", "Spiel beginnen", "Começar o jogo",
         "게임을 시작하다", "ゲームを始める", "开始游戏"}},
    Row{"SETTINGS",
        {"Settings", "Настройки", "Ajustes", "Einstellungen", "Configurações", "설정", "設定",
         "设置"}},
    Row{"MORE_GAMES",
        {"More games", "Другие игры", "Más juegos", "Weitere Spiele", "Mais jogos", "더 많은 게임",
         "その他のゲーム", "更多游戏"}},
    Row{"EXIT", {"Exit", "Выход", "Salir", "Beenden", "Sair", "종료", "終了", "出口"}},
    Row{"QUALITY",
        {"Quality", "Качество", "Calidad", "Qualität", "Qualidade", "품질", "画質", "质量"}},
    Row{"LANGUAGE", {"Language", "Язык", "Idioma", "Sprache", "Idioma", "언어", "言語", "语言"}},
    Row{"INVENTORY",
        {"Inventory", "Инвентарь", "Inventario", "Inventar", "Inventário", "인벤토리",
         "インベントリ", "库存"}},
    Row{"SHOP", {"Shop", "Магазин", "Tienda", "Laden", "Loja", "상점", "ショップ", "店"}},
    Row{"CLOSE", {"Close", "Закрыть", "Cerrar", "Schließen", "Fechar", "닫기", "閉じる", "关"}},
    Row{"PAUSE", {"Pause", "Пауза", "Pausa", "Pause", "Pausa", "일시 정지", "ポーズ", "暂停"}},
    Row{"RESUME",
        {"Resume", "Продолжить", "Continuar", "Fortsetzen", "Continuar", "계속하기", "再開",
         "继续"}},
    Row{"MAIN_MENU",
        {"Main menu", "Главное меню", "Menú principal", "Hauptmenü", "Menu principal",
         "메인 메뉴", "メインメニュー", "首页"}},
    Row{"RESTART_GAME",
        {"Restart", "Заново", "Reiniciar", "Neustart", "Reiniciar", "다시 시작", "リスタート",
         "重新开始"}},
    Row{"START_MESSAGE",
        {"Get ready!", "Приготовьтесь!", "¡Prepárate!", "Bereit machen!", "Prepare-se!",
         "준비하세요!", "備えよ！", "做好准备！"}},
    Row{"SPAWN_MESSAGE",
        {"Toilet zombies are coming soon...", "Зомби идут...", "Los zombies están llegando...",
         "Zombies kommen...", "Zombies estão chegando...", "좀비가오고있다...",
         "ゾンビが来ています...", "马桶僵尸即将来临>>>"}},
    Row{"SHOP_MESSAGE",
        {"The wave is over. The door to the shop is open again.",
         "Волна окончена. Дверь в магазин снова открыта.",
         "La oleada ha terminado. La puerta de la tienda vuelve a estar abierta.",
         "Die Welle ist vorbei. Die Tür zum Shop ist wieder offen.",
         "A onda acabou. A porta da loja está aberta novamente.",
         "웨이브가 끝났습니다. 상점 문이 다시 열렸습니다.",
         "ウェーブ終了。ショップへの扉が再び開きました。",
         "本轮防守成功，传送大门已开启，快去补给装备"}},
    Row{"GAME_OVER_MESSAGE",
        {"You died...", "Вы погибли...", "Has muerto...", "Sie sind gestorben...",
         "Você morreu...", "당신은 죽었습니다...", "死んでしまった...", "失守了"}},
    Row{"SKIP",
        {"Skip", "Пропустить", "Saltar", "Überspringen", "Pular", "건너뛰기", "スキップ",
         "跳跃"}},
    Row{"TUTORIAL",
        {"Tutorial", "Обучение", "Guía", "Einführung", "Guia", "튜토리얼",
         "チュートリアル", "指引"}},
    Row{"INTERNET_MESSAGE",
        {"This feature works only when the internet is on",
         "Эта функция работает только при подключении к интернету",
         "Esta función solo funciona con conexión a internet",
         "Diese Funktion ist nur mit Internetverbindung verfügbar",
         "Este recurso só funciona com a internet ligada",
         "이 기능은 인터넷이 연결된 경우에만 작동합니다",
         "この機能はインターネット接続時のみ使用できます",
         "此功能仅在互联网开启时有效"}},
    Row{"ERROR_MESSAGE",
        {"An unknown error occurred, please try again later...",
         "Произошла неизвестная ошибка, попробуйте позже...",
         "Se produjo un error desconocido, inténtalo de nuevo más tarde...",
         "Ein unbekannter Fehler ist aufgetreten, bitte versuchen Sie es später erneut...",
         "Ocorreu um erro desconhecido, tente novamente mais tarde...",
         "알 수 없는 오류가 발생했습니다. 나중에 다시 시도해 주세요...",
         "不明なエラーが発生しました。しばらくしてからもう一度お試しください...",
         "发生未知错误，请稍后再试..."}},
    Row{"ERROR_SERVER",
        {"There was an error downloading the data, please try again later...",
         "Ошибка при загрузке данных, попробуйте позже...",
         "Se produjo un error al descargar los datos, inténtalo de nuevo más tarde...",
         "Beim Herunterladen der Daten ist ein Fehler aufgetreten, bitte versuchen Sie es "
         "später erneut...",
         "Ocorreu um erro ao baixar os dados, tente novamente mais tarde...",
         "데이터를 다운로드하는 중 오류가 발생했습니다. 나중에 다시 시도해 주세요...",
         "データのダウンロード中にエラーが発生しました。しばらくしてからもう一度お試しください...",
         "下载数据时出错，请稍后再试..."}},
    Row{"GAME_TUTORIAL_1",
        {"Welcome to the game!", "Добро пожаловать в игру!", "¡Bienvenido al juego!",
         "Willkommen im Spiel!", "Bem-vindo ao jogo!", "게임에 오신 것을 환영합니다!",
         "ゲームへようこそ！", "欢迎进入"}},
    Row{"GAME_TUTORIAL_2",
        {"Come to the door.", "Подойдите к двери.", "Acércate a la puerta.",
         "Gehen Sie zur Tür.", "Vá até a porta.", "문으로 가세요.", "ドアに近づこう。",
         "这里是敌方突破点"}},
    Row{"GAME_TUTORIAL_3",
        {"Press and hold the wooden strip to seal the door, which can slow down the passage of "
         "zombies.",
         "Нажмите и удерживайте доску, чтобы заколотить дверь: это задержит зомби.",
         "Mantén pulsada la tabla de madera para tapiar la puerta y frenar el paso de los "
         "zombies.",
         "Halten Sie das Holzbrett gedrückt, um die Tür zu verbarrikadieren. Das bremst die "
         "Zombies.",
         "Mantenha pressionada a tábua de madeira para bloquear a porta e atrasar a passagem dos "
         "zumbis.",
         "나무판자를 길게 눌러 문을 막으세요. 좀비의 진입을 늦출 수 있습니다.",
         "木の板を長押ししてドアを塞ぐと、ゾンビの侵入を遅らせることができる。",
         "按住木条封装门口，可以减缓僵尸通过。"}},
    Row{"GAME_TUTORIAL_4",
        {"Zombies are coming! Kill them, protect yourself!",
         "Зомби наступают! Уничтожьте их и защитите себя!",
         "¡Vienen los zombies! ¡Mátalos y protégete!",
         "Die Zombies kommen! Töten Sie sie und schützen Sie sich!",
         "Os zumbis estão chegando! Mate-os e proteja-se!",
         "좀비가 몰려옵니다! 처치하고 자신을 지키세요!",
         "ゾンビが来るぞ！倒して身を守ろう！",
         "他们开始进攻，击败他们，开始防守。"}},
    Row{"GAME_TUTORIAL_5",
        {"You survived this wave! Go to the shop to buy more powerful weapon.",
         "Вы пережили эту волну! Зайдите в магазин и купите оружие помощнее.",
         "¡Has sobrevivido a esta oleada! Ve a la tienda a comprar un arma más potente.",
         "Sie haben diese Welle überlebt! Kaufen Sie im Shop eine stärkere Waffe.",
         "Você sobreviveu a esta onda! Vá até a loja para comprar uma arma mais poderosa.",
         "이번 웨이브에서 살아남았습니다! 상점에 가서 더 강력한 무기를 구매하세요.",
         "このウェーブを生き延びた！ショップでもっと強力な武器を買おう。",
         "防守成功了！ 可以去仓库兑换更强大的武器。"}},
    Row{"GAME_TUTORIAL_6",
        {"Go back and continue to defend yourself against the zombies. Save this world!",
         "Возвращайтесь и продолжайте отбиваться от зомби. Спасите этот мир!",
         "Vuelve y sigue defendiéndote de los zombies. ¡Salva este mundo!",
         "Kehren Sie zurück und verteidigen Sie sich weiter gegen die Zombies. Retten Sie diese "
         "Welt!",
         "Volte e continue se defendendo dos zumbis. Salve este mundo!",
         "돌아가서 계속 좀비로부터 자신을 지키세요. 이 세상을 구하세요!",
         "戻ってゾンビから身を守り続けよう。この世界を救おう！",
         "继续拯救世界，小心受伤。"}},
    Row{"LEVEL_SHOP_MESSAGE",
        {"Do you want to open a passage to this level for", "Открыть проход на этот уровень за",
         "¿Quieres abrir un pasaje a este nivel por",
         "Möchten Sie eine Passage zu öffnen dieser Ebene für",
         "Você deseja abrir uma passagem para esse nível por",
         "당신은이 수준으로 통로를 열고 싶습니까", "このレベルへの通路を開きますか",
         "解锁此场景？您需要使用积分"}},
    Row{"YES", {"Yes", "Да", "Sí", "Ja", "Sim", "예", "はい", "确认"}},
    Row{"NO", {"No", "Нет", "No", "Nein", "Não", "아니", "いいえ", "取消"}},
    Row{"ZOMBIES",
        {"Zombies", "Зомби", "Zombies", "Zombies", "Zumbis", "좀비", "ゾンビ",
         "本轮马桶僵尸数量"}},
    Row{"ZOMBIE_COUNT",
        {"Kill count", "Убито", "Bajas", "Abschüsse", "Abates", "처치 수", "キル数", "击退数"}},
    Row{"SCORE",
        {"Score", "Очки", "Puntuación", "Punkte", "Pontuação", "점수", "スコア", "获得分数"}},
    Row{"CURRENT_WAVE",
        {"Wave", "Волна", "Ola", "Welle", "Onda", "웨이브", "已防守第", "已防守第"}},
    Row{"RECOVERY",
        {"Revival", "Возрождение", "Revivir", "Wiederbelebung", "Reviver", "부활", "復活",
         "复活"}},
    Row{"SCORE_TABLE",
        {"Rating", "Рейтинг", "Clasificación", "Rangliste", "Classificação", "순위",
         "ランキング", "评分"}},
    Row{"RATE_US",
        {"Did you like the game? Please rate us.",
         "Вам понравилась игра? Пожалуйста, оцените нас.",
         "¿Te ha gustado el juego? Valóranos, por favor.",
         "Hat Ihnen das Spiel gefallen? Bitte bewerten Sie uns.",
         "Gostou do jogo? Por favor, avalie-nos.", "게임이 마음에 드셨나요? 평가해 주세요.",
         "ゲームは楽しめましたか？ぜひ評価をお願いします。",
         "你喜欢这个游戏吗？ 请评价我们。"}},
    Row{"RATE_YES",
        {"Rate", "Оценить", "Valorar", "Bewerten", "Avaliar", "평가하기", "評価する", "率"}},
    Row{"RATE_LATER",
        {"Later", "Позже", "Más tarde", "Später", "Mais tarde", "나중에", "後で", "后来"}},
    // The screens' fixed labels (Translate writes them when a screen opens).
    Row{"FIRE",
        {"FIRE", "ОГОНЬ", "DISPARAR", "FEUER", "ATIRAR", "발사", "射撃", "开火"}},
    Row{"AIM",
        {"AIM", "ПРИЦЕЛ", "APUNTAR", "ZIELEN", "MIRAR", "조준", "照準", "瞄准"}},
    Row{"JUMP",
        {"JUMP", "ПРЫЖОК", "SALTAR", "SPRINGEN", "PULAR", "점프", "ジャンプ", "跳跃"}},
    Row{"OK",
        {"OK", "Хорошо", "Aceptar", "Verstanden", "Confirmar", "확인", "了解", "确定"}},
    Row{"AREAS",
        {"AREAS", "ЗОНЫ", "ZONAS", "BEREICHE", "ÁREAS", "구역", "エリア", "区域"}},
    Row{"LOCKED",
        {"LOCKED", "ЗАКРЫТО", "BLOQUEADO", "GESPERRT", "BLOQUEADO", "잠김", "ロック中", "未解锁"}},
    Row{"OPEN",
        {"OPEN", "ОТКРЫТО", "ABIERTO", "OFFEN", "ABERTO", "열림", "開放", "已开放"}},
    Row{"HALL",
        {"HALL", "ЗАЛ", "SALA", "HALLE", "SALÃO", "홀", "ホール", "大厅"}},
    Row{"WAREHOUSE",
        {"WAREHOUSE", "СКЛАД", "ALMACÉN", "LAGERHALLE", "ARMAZÉM", "창고", "倉庫", "仓库"}},
    Row{"OFFICES",
        {"OFFICES", "ОФИСЫ", "OFICINAS", "BÜROS", "ESCRITÓRIOS", "사무실", "オフィス", "办公室"}},
    Row{"GARAGE",
        {"GARAGE", "ГАРАЖ", "GARAJE", "TIEFGARAGE", "GARAGEM", "차고", "ガレージ", "车库"}},
    Row{"STATISTICS",
        {"STATISTICS", "СТАТИСТИКА", "ESTADÍSTICAS", "STATISTIK", "ESTATÍSTICAS", "통계", "統計", "统计"}},
    Row{"SHOP_HINT",
        {"Buy a weapon in the shop", "Купите оружие в магазине", "Compra un arma en la tienda", "Kaufen Sie eine Waffe im Shop", "Compre uma arma na loja", "상점에서 무기를 구입하세요", "ショップで武器を買おう", "去商店购买武器"}},
    Row{"YOURS",
        {"YOURS", "ВАШЕ", "TUYO", "DEINS", "SEU", "보유", "所持品", "已拥有"}},
    Row{"ONE_MORE",
        {"+1 MORE", "+1 ЕЩЁ", "+1 MÁS", "+1 MEHR", "+1 MAIS", "+1 추가", "+1 追加", "+1 补充"}},
    Row{"PISTOLS",
        {"PISTOLS", "ПИСТОЛЕТЫ", "PISTOLAS", "PISTOLEN", "PISTOLAS", "권총", "ピストル", "手枪"}},
    Row{"RIFLES",
        {"RIFLES", "ВИНТОВКИ", "FUSILES", "GEWEHRE", "FUZIS", "소총", "ライフル", "步枪"}},
    Row{"SHOTGUNS",
        {"SHOTGUNS", "ДРОБОВИКИ", "ESCOPETAS", "SCHROTFLINTEN", "ESPINGARDAS", "샷건", "ショットガン", "霰弹枪"}},
    Row{"EXPLOSIVES",
        {"EXPLOSIVES", "ВЗРЫВЧАТКА", "EXPLOSIVOS", "SPRENGSTOFF", "EXPLOSIVOS", "폭발물", "爆発物", "爆炸物"}},
    Row{"MELEE",
        {"MELEE", "БЛИЖНИЙ БОЙ", "CUERPO A CUERPO", "NAHKAMPF", "CORPO A CORPO", "근접", "近接", "近战"}},
    Row{"ITEMS",
        {"ITEMS", "ПРЕДМЕТЫ", "OBJETOS", "GEGENSTÄNDE", "ITENS", "아이템", "アイテム", "道具"}},
    Row{"MAGAZINE",
        {"MAGAZINE", "МАГАЗИН", "CARGADOR", "MAGAZIN", "PENTE", "탄창", "マガジン", "弹匣"}},
    Row{"SPARE",
        {"SPARE", "ЗАПАС", "RESERVA", "VORRAT", "RESERVA", "예비", "予備", "备用"}},
    Row{"HELD",
        {"HELD", "ЕСТЬ", "TIENES", "IM BESITZ", "TEM", "보유", "所持", "持有"}},
    Row{"BUY",
        {"BUY", "КУПИТЬ", "COMPRAR", "KAUFEN", "COMPRAR", "구매", "購入", "购买"}},
    Row{"SELECT",
        {"SELECT", "ВЫБРАТЬ", "ELEGIR", "WÄHLEN", "ESCOLHER", "선택", "選択", "选择"}},
    Row{"IN_USE",
        {"IN USE", "В РУКАХ", "EN USO", "IN BENUTZUNG", "EM USO", "사용 중", "使用中", "使用中"}},
    Row{"BACK",
        {"BACK", "НАЗАД", "VOLVER", "ZURÜCK", "VOLTAR", "뒤로", "戻る", "返回"}},
    Row{"FOR_SALE",
        {"FOR SALE", "В ПРОДАЖЕ", "EN VENTA", "ZU VERKAUFEN", "À VENDA", "판매 중", "販売中", "出售"}},
    Row{"PRICE",
        {"PRICE", "ЦЕНА", "PRECIO", "PREIS", "PREÇO", "가격", "価格", "价格"}},
    Row{"HOLD",
        {"HOLD", "ВЗЯТЬ", "EMPUÑAR", "NEHMEN", "EMPUNHAR", "들기", "装備", "装备"}},
    Row{"FULL",
        {"Full", "Полон", "Lleno", "Voll", "Cheio", "가득", "満タン", "已满"}},
    Row{"OWNED",
        {"Done", "Куплено", "Comprado", "Gekauft", "Comprado", "구매 완료", "購入済み", "已购买"}},
    Row{"LOW",
        {"Low", "Низкое", "Bajo", "Niedrig", "Baixo", "낮음", "低", "低"}},
    Row{"MEDIUM",
        {"Medium", "Среднее", "Medio", "Mittel", "Médio", "중간", "中", "中"}},
    Row{"HIGH",
        {"High", "Высокое", "Alto", "Hoch", "Alto", "높음", "高", "高"}},
    Row{"NOT_ENOUGH_MONEY",
        {"Not enough money", "Недостаточно денег", "No tienes suficiente dinero", "Nicht genug Geld", "Dinheiro insuficiente", "돈이 부족합니다", "お金が足りません", "金钱不足"}},
    Row{"ADVERT_MONEY",
        {"Watch an advert: +1000", "Смотреть рекламу: +1000", "Ver un anuncio: +1000", "Werbung ansehen: +1000", "Assistir a um anúncio: +1000", "광고 보기: +1000", "広告を見る：+1000", "观看广告：+1000"}},
    Row{"NO_MEDIC_BAGS",
        {"No medic bags left", "Аптечки закончились", "No te quedan botiquines", "Keine Verbandstaschen mehr", "Sem kits médicos", "구급상자가 없습니다", "救急バッグがありません", "急救包用完了"}},
    Row{"ADVERT_MEDIC_BAGS",
        {"Watch an advert: 2 bags", "Смотреть рекламу: 2 аптечки", "Ver un anuncio: 2 botiquines", "Werbung ansehen: 2 Taschen", "Assistir a um anúncio: 2 kits", "광고 보기: 구급상자 2개", "広告を見る：救急バッグ2個", "观看广告：2个急救包"}},
    Row{"MEDIC_BAG_COLLECTED",
        {"Medic bag collected", "Аптечка подобрана", "Botiquín recogido", "Verbandstasche aufgehoben", "Kit médico coletado", "구급상자를 획득했습니다", "救急バッグを手に入れた", "获得急救包"}},
    Row{"LOADING",
        {"Loading...", "Загрузка...", "Cargando...", "Wird geladen...", "Carregando...", "로딩 중...", "読み込み中...", "加载中..."}},
    Row{"TAGLINE",
        {"HOLD THE BUILDING", "УДЕРЖИ ЗДАНИЕ", "DEFIENDE EL EDIFICIO", "HALTE DAS GEBÄUDE", "DEFENDA O PRÉDIO", "건물을 사수하라", "建物を守り抜け", "守住大楼"}},
    Row{"REWARDED_VIDEO",
        {"Rewarded video", "Видео с наградой", "Vídeo con recompensa", "Video mit Belohnung", "Vídeo com recompensa", "보상형 동영상", "リワード動画", "奖励视频"}},
    Row{"ADVERT_NOTE",
        {"Watch to the end for the reward", "Досмотрите до конца, чтобы получить награду", "Míralo hasta el final para obtener la recompensa", "Bis zum Ende ansehen, um die Belohnung zu erhalten", "Assista até o fim para ganhar a recompensa", "끝까지 시청하면 보상을 받습니다", "最後まで見ると報酬がもらえます", "看完即可获得奖励"}},
    // The wave forecast of the break and the siege alerts.
    Row{"NEXT_WAVE",
        {"Next wave", "Следующая волна", "Próxima oleada", "Nächste Welle", "Próxima onda",
         "다음 웨이브", "次のウェーブ", "下一波"}},
    Row{"WALKERS",
        {"Walkers", "Ходячие", "Caminantes", "Wanderer", "Andarilhos", "워커", "ウォーカー",
         "行尸"}},
    Row{"RUNNERS",
        {"Runners", "Бегуны", "Corredores", "Läufer", "Corredores", "러너", "ランナー",
         "疾行僵尸"}},
    Row{"BRUTES",
        {"Brutes", "Громилы", "Brutos", "Schläger", "Brutamontes", "브루트", "ブルート",
         "巨型僵尸"}},
    Row{"ZOMBIE_HEALTH",
        {"Zombie health", "Здоровье зомби", "Salud de los zombis", "Zombie-Gesundheit",
         "Vida dos zumbis", "좀비 체력", "ゾンビの体力", "僵尸生命"}},
    Row{"ZOMBIE_DAMAGE",
        {"Zombie damage", "Урон зомби", "Daño de los zombis", "Zombie-Schaden",
         "Dano dos zumbis", "좀비 공격력", "ゾンビの攻撃力", "僵尸伤害"}},
    Row{"PLANKS_LEFT",
        {"Planks left", "Осталось досок", "Tablas restantes", "Bretter übrig",
         "Tábuas restantes", "남은 판자", "残りの板", "剩余木板"}},
};
// The compiler counts the rows of kTable from its initialiser, so a row added or lost by accident
// stops the build here. An intended change to the number of rows has to change this figure too.
static_assert(kTable.size() == 92);

// The keys alone, gathered into one block because Keys returns a span of views and in kTable the
// keys lie between the texts. The lambda runs at compile time, so the list follows the table by
// itself when rows are added.
constexpr auto kKeys = [] {
    std::array<std::string_view, kTable.size()> keys{};
    for (std::size_t i = 0; i < kTable.size(); ++i) keys[i] = kTable[i].key;
    return keys;
}();

// Row of a key named in code; a name missing from the table does not compile.
consteval std::size_t RowOf(std::string_view key) {
    // Being consteval, the search runs in the compiler and costs nothing in the game.
    // RowOf("EXIT") passes three rows and returns 3.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].key == key) return i;
    // Reaching a throw means the call is no constant expression, which the compiler rejects; no
    // exception is thrown at run time.
    throw "text key missing from the table";
}

// RowOf and Text stop at the first matching row, so a second row with the same key could not be
// reached through either of them. This check finds such a pair while compiling.
constexpr bool KeysAreUnique() {
    // Starting j after i compares each pair once and no row with itself; for 92 rows that is 92 *
    // 91 / 2 = 4186 comparisons at most.
    for (std::size_t i = 0; i < kTable.size(); ++i)
        for (std::size_t j = i + 1; j < kTable.size(); ++j)
            if (kTable[i].key == kTable[j].key) return false;
    return true;
}
// A row copied as a pattern for a new one stops the build here until its key is changed.
static_assert(KeysAreUnique());

// Column of the current code; English for a code that is none of the eight.
std::size_t CurrentColumn() {
    // The match is exact, letter case included, and is made against the codes, not the display
    // names. The column is not stored anywhere, so a code assigned directly to Language works the
    // same way as one set by SetLanguage.
    for (std::size_t i = 0; i < kCodes.size(); ++i)
        if (MultiLanguages::Language == kCodes[i]) return i;
    // Column 0 is English because kCodes begins with it. If the order of the columns changed, this
    // fallback would have to follow, while the one in SetLanguage names the English code and would
    // not.
    return 0;
}

// The one place where a row and the current column meet. The row is not checked: it must be below
// kTable.size(), which holds for results of RowOf and for the loop index in Text. With German set,
// row 3 gives "Beenden". The string is a new copy that the caller owns.
std::string Select(std::size_t row) { return std::string(kTable[row].text[CurrentColumn()]); }

} // namespace

// Stores the code that belongs to a position, not the position itself. With eight languages, 0 to
// 7 are taken; 7 gives Chinese, while -1 and 8 both give English instead of keeping the previous
// language.
void MultiLanguages::SetLanguage(int32_t language) {
    // The range has to be tested before the cast to size_t, which would turn -1 into a huge index.
    const bool known = language >= 0 && language < LanguageCount;
    Language = known ? kCodes[static_cast<std::size_t>(language)] : English;
}

// Works the position out from the stored code, so it is the reverse of SetLanguage for 0 to 7.
// After SetLanguage(8) it returns 0, and it also returns 0 for an unknown code in Language, the
// same column the texts then use.
int32_t MultiLanguages::GetLanguage() { return static_cast<int32_t>(CurrentColumn()); }

// Builds a new list on every call, in column order. The names do not depend on the current
// language; GetLanguage gives the index of the current one in this list.
std::vector<std::string> MultiLanguages::GetLanguages() {
    // The vector is built from the range because a view does not turn into a std::string
    // implicitly; this constructor makes one string from each view.
    return {kDisplayNames.begin(), kDisplayNames.end()};
}

// Serves keys known only at run time. It compares the key with the rows from the top, so a call
// costs up to 92 comparisons, whereas the property functions have their row already. Text("PAUSE")
// stops at row 9 and, with Spanish set, returns "Pausa".
std::string MultiLanguages::Text(std::string_view key) {
    for (std::size_t i = 0; i < kTable.size(); ++i)
        if (kTable[i].key == key) return Select(i);
    // An unknown key gives an empty string, with no log entry and no fallback to the key. "pause"
    // ends here as well, since letter case counts.
    return {};
}

// The span points at kKeys, which exists for the whole run, so it can be kept without copying. The
// keys stand in table order and do not change with the language; each is accepted by Text.
std::span<const std::string_view> MultiLanguages::Keys() { return kKeys; }

// Defines one property function. #KEY makes the text key from the function's own name, so the two
// cannot drift apart, and RowOf settles the row at compile time; a call only looks up the column
// and copies the text. Because # takes the name as written, a macro of the same name from a header
// would change the function's name but not the key.
#define ZF_TEXT_PROPERTY(KEY) \
    std::string MultiLanguages::KEY() { return Select(RowOf(#KEY)); }

// Each line here is a complete function definition, hence no semicolon: this one becomes
// MultiLanguages::START_GAME(), returning Select(0). A new text needs its row in kTable, the
// raised count in the static_assert, a declaration in the class and a line in this list. A row
// without a line still answers Text, but a line without a row stops the build.
ZF_TEXT_PROPERTY(START_GAME)
ZF_TEXT_PROPERTY(SETTINGS)
ZF_TEXT_PROPERTY(MORE_GAMES)
ZF_TEXT_PROPERTY(EXIT)
ZF_TEXT_PROPERTY(QUALITY)
ZF_TEXT_PROPERTY(LANGUAGE)
ZF_TEXT_PROPERTY(INVENTORY)
ZF_TEXT_PROPERTY(SHOP)
ZF_TEXT_PROPERTY(CLOSE)
ZF_TEXT_PROPERTY(PAUSE)
ZF_TEXT_PROPERTY(RESUME)
ZF_TEXT_PROPERTY(MAIN_MENU)
ZF_TEXT_PROPERTY(RESTART_GAME)
ZF_TEXT_PROPERTY(START_MESSAGE)
ZF_TEXT_PROPERTY(SPAWN_MESSAGE)
ZF_TEXT_PROPERTY(SHOP_MESSAGE)
ZF_TEXT_PROPERTY(GAME_OVER_MESSAGE)
ZF_TEXT_PROPERTY(SKIP)
ZF_TEXT_PROPERTY(TUTORIAL)
ZF_TEXT_PROPERTY(INTERNET_MESSAGE)
ZF_TEXT_PROPERTY(ERROR_MESSAGE)
ZF_TEXT_PROPERTY(ERROR_SERVER)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_1)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_2)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_3)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_4)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_5)
ZF_TEXT_PROPERTY(GAME_TUTORIAL_6)
ZF_TEXT_PROPERTY(LEVEL_SHOP_MESSAGE)
ZF_TEXT_PROPERTY(YES)
ZF_TEXT_PROPERTY(NO)
ZF_TEXT_PROPERTY(ZOMBIES)
ZF_TEXT_PROPERTY(ZOMBIE_COUNT)
ZF_TEXT_PROPERTY(SCORE)
ZF_TEXT_PROPERTY(CURRENT_WAVE)
ZF_TEXT_PROPERTY(RECOVERY)
ZF_TEXT_PROPERTY(SCORE_TABLE)
ZF_TEXT_PROPERTY(RATE_US)
ZF_TEXT_PROPERTY(RATE_YES)
ZF_TEXT_PROPERTY(RATE_LATER)
ZF_TEXT_PROPERTY(FIRE)
ZF_TEXT_PROPERTY(AIM)
ZF_TEXT_PROPERTY(JUMP)
ZF_TEXT_PROPERTY(OK)
ZF_TEXT_PROPERTY(AREAS)
ZF_TEXT_PROPERTY(LOCKED)
ZF_TEXT_PROPERTY(OPEN)
ZF_TEXT_PROPERTY(HALL)
ZF_TEXT_PROPERTY(WAREHOUSE)
ZF_TEXT_PROPERTY(OFFICES)
ZF_TEXT_PROPERTY(GARAGE)
ZF_TEXT_PROPERTY(STATISTICS)
ZF_TEXT_PROPERTY(SHOP_HINT)
ZF_TEXT_PROPERTY(YOURS)
ZF_TEXT_PROPERTY(ONE_MORE)
ZF_TEXT_PROPERTY(PISTOLS)
ZF_TEXT_PROPERTY(RIFLES)
ZF_TEXT_PROPERTY(SHOTGUNS)
ZF_TEXT_PROPERTY(EXPLOSIVES)
ZF_TEXT_PROPERTY(MELEE)
ZF_TEXT_PROPERTY(ITEMS)
ZF_TEXT_PROPERTY(MAGAZINE)
ZF_TEXT_PROPERTY(SPARE)
ZF_TEXT_PROPERTY(HELD)
ZF_TEXT_PROPERTY(BUY)
ZF_TEXT_PROPERTY(SELECT)
ZF_TEXT_PROPERTY(IN_USE)
ZF_TEXT_PROPERTY(BACK)
ZF_TEXT_PROPERTY(FOR_SALE)
ZF_TEXT_PROPERTY(PRICE)
ZF_TEXT_PROPERTY(HOLD)
ZF_TEXT_PROPERTY(FULL)
ZF_TEXT_PROPERTY(OWNED)
ZF_TEXT_PROPERTY(LOW)
ZF_TEXT_PROPERTY(MEDIUM)
ZF_TEXT_PROPERTY(HIGH)
ZF_TEXT_PROPERTY(NOT_ENOUGH_MONEY)
ZF_TEXT_PROPERTY(ADVERT_MONEY)
ZF_TEXT_PROPERTY(NO_MEDIC_BAGS)
ZF_TEXT_PROPERTY(ADVERT_MEDIC_BAGS)
ZF_TEXT_PROPERTY(MEDIC_BAG_COLLECTED)
ZF_TEXT_PROPERTY(LOADING)
ZF_TEXT_PROPERTY(TAGLINE)
ZF_TEXT_PROPERTY(REWARDED_VIDEO)
ZF_TEXT_PROPERTY(ADVERT_NOTE)
// The wave forecast and the siege alerts.
ZF_TEXT_PROPERTY(NEXT_WAVE)
ZF_TEXT_PROPERTY(WALKERS)
ZF_TEXT_PROPERTY(RUNNERS)
ZF_TEXT_PROPERTY(BRUTES)
ZF_TEXT_PROPERTY(ZOMBIE_HEALTH)
ZF_TEXT_PROPERTY(ZOMBIE_DAMAGE)
ZF_TEXT_PROPERTY(PLANKS_LEFT)

#undef ZF_TEXT_PROPERTY

} // namespace zf
