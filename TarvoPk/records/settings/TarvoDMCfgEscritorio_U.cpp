/*
 * Edits an office's billing configuration, where the tax rates, the accounting switch and the
 * transparency mode decide which fields are enabled, required or cleared. ConfigurarCampo is the
 * centre: a null sender reworks the whole row, a named field the steps that depend on it. A
 * changed history code refreshes its shown text, and a new office or row refreshes the NFS-e
 * editors. nClientDataSetBeforePost and ValidarDado check the values themselves before a save, and
 * a changed accounting switch is then copied to DOVRACFGFINANCEIRO. Clearing done by the code runs
 * under m_limpando, so that the handlers here do not react to it.
 */
#include "TarvoDMCfgEscritorio_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/CFGESCRITORIO.h"
#include "campos/DOVRACONTA.h"
#include "campos/ESCRITORIO.h"
#include "campos/HISTORICOCTB.h"
#include "campos/SERVICOESCRIT.h"

N_REGISTRAR_CLASSE(TTarvoDMCfgEscritorio);

namespace {

// Some of the lists further down are built from these constants. Objects of one source file are
// initialised from top to bottom, so the constants must stay above the lists.
const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
const QString CONTABILIZA = QStringLiteral("CONTABILIZA");
const QString INTEGRARRCTOCAIXA = QStringLiteral("INTEGRARRCTOCAIXA");
const QString USALEITRANSPARENCIA = QStringLiteral("USALEITRANSPARENCIA");
const QString CODIGOSERVICOIBPT = QStringLiteral("CODIGOSERVICOIBPT");
const QString CODIGOLEITRANSP = QStringLiteral("CODIGOLEITRANSP");
const QString USAALIQUOTAPADRAOTRANSP = QStringLiteral("USAALIQUOTAPADRAOTRANSP");
const QString ALIQUOTAPADRAOTRANSP = QStringLiteral("ALIQUOTAPADRAOTRANSP");
const QString VALORLIQUIDOTRANSP = QStringLiteral("VALORLIQUIDOTRANSP");
const QString LEITRANSPITEMNS = QStringLiteral("LEITRANSPITEMNS");
const QString AEDFESCRIT = QStringLiteral("AEDFESCRIT");
const QString OPTANTESIMPLESNACIONAL = QStringLiteral("OPTANTESIMPLESNACIONAL");
const QString CODIGOTRIBMUNICSIMPLESNACIONAL = QStringLiteral("CODIGOTRIBMUNICSIMPLESNACIONAL");
const QString CODIGOIMPOSTOPISCOFINSCSLL = QStringLiteral("CODIGOIMPOSTOPISCOFINSCSLL");
const QString VARIACAOIMPOSTOPISCOFINSCSLL = QStringLiteral("VARIACAOIMPOSTOPISCOFINSCSLL");
const QString CODIGOTABCTBFINISSRETIDO = QStringLiteral("CODIGOTABCTBFINISSRETIDO");
const QString CODIGOSERVICOESCRITTROCO = QStringLiteral("CODIGOSERVICOESCRITTROCO");

// Municipality whose offices type their AEDF code.
constexpr int kMunicipioAEDF = 4205407;

// A withheld tax: its rate, collection code and variation, and its
// accounting table (none for ISS, whose withheld table is apart).
struct TImposto {
    // Only the pointer is kept, so the name has to be a string literal or something else that
    // lives as long as the list.
    const char* nome;
    QString aliquota, codigo, variacao, tabela;
};

// Derives the field names from the tax name: "PIS" gives ALIQPIS, CODIGOIMPOSTOPIS,
// VARIACAOIMPOSTOPIS and CODIGOTABCTBFINPIS. Without a table the last name stays empty, and
// EstadoImposto tests for that before it touches a table field.
TImposto imposto(const char* nome, bool comTabela = true)
{
    const QString n = QString::fromLatin1(nome);
    return {nome, QStringLiteral("ALIQ") + n, QStringLiteral("CODIGOIMPOSTO") + n, QStringLiteral("VARIACAOIMPOSTO") + n,
            comTabela ? QStringLiteral("CODIGOTABCTBFIN") + n : QString()};
}

const QList<TImposto>& Impostos()
{
    // The order the field states are brought up to date in.
    static const QList<TImposto> l{imposto("ISS", false), imposto("IRRF"), imposto("CSLL"),
                                   imposto("PIS"),        imposto("COFINS"), imposto("INSS")};
    return l;
}

// Hands out a reference into the static list of Impostos, so callers may keep it. The match is
// exact and case-sensitive, and an unknown name throws. The joint PIS/COFINS/CSLL code has no
// entry, which is why its fields are handled apart throughout.
const TImposto& Imposto(const char* nome)
{
    for (const TImposto& i : Impostos())
        if (qstrcmp(i.nome, nome) == 0) return i;
    throw EnException(QStringLiteral("Imposto desconhecido: %1").arg(QString::fromLatin1(nome)));
}

// The six accounting tables of the withheld taxes.
const QStringList kTabelas{QStringLiteral("CODIGOTABCTBFINIRRF"),   QStringLiteral("CODIGOTABCTBFINCSLL"),
                           QStringLiteral("CODIGOTABCTBFINPIS"),    QStringLiteral("CODIGOTABCTBFINCOFINS"),
                           QStringLiteral("CODIGOTABCTBFININSS"),   CODIGOTABCTBFINISSRETIDO};

// The four accounting histories with their complements.
const QStringList kHistoricos{QStringLiteral("CODIGOHISTCTBCLIENTE"),      QStringLiteral("COMPLHISTCTBCLIENTE"),
                              QStringLiteral("CODIGOHISTCTBFORN"),         QStringLiteral("COMPLHISTCTBFORN"),
                              QStringLiteral("CODIGOHISTCTBCLIENTERECEB"), QStringLiteral("COMPLHISTCTBCLIENTERECEB"),
                              QStringLiteral("CODIGOHISTCTBFORNRECEB"),    QStringLiteral("COMPLHISTCTBFORNRECEB")};

// The history codes accounting requires, with the names their refusal quotes.
const QList<QPair<QString, QString>> kHistoricosObrigatorios{
    {QStringLiteral("CODIGOHISTCTBCLIENTE"), QStringLiteral("'Histórico Contábil Cliente'")},
    {QStringLiteral("CODIGOHISTCTBFORN"), QStringLiteral("'Histórico Contábil Fornecedor'")},
    {QStringLiteral("CODIGOHISTCTBCLIENTERECEB"), QStringLiteral("'Histórico Contábil Cliente Recebimento'")},
    {QStringLiteral("CODIGOHISTCTBFORNRECEB"), QStringLiteral("'Histórico Contábil Fornecedor Pagamento'")}};

// Fields of the receipt integration into the cash.
const QStringList kIntegracaoRecebimento{
    QStringLiteral("CODIGOCAIXAPLANORCTOJURO"), QStringLiteral("CODIGOCAIXAPLANORCTOMULTA"),
    QStringLiteral("CODIGOCAIXAPLANORCTODCTO"), QStringLiteral("CODIGOCAIXAPLANORCTOTARIFA"),
    CODIGOSERVICOESCRITTROCO,                   QStringLiteral("CODIGOHISTMULTAREC"),
    QStringLiteral("CODIGOHISTJUROSREC"),       QStringLiteral("CODIGOHISTDESCONTOREC"),
    QStringLiteral("CODIGOHISTTARIFASREC"),     QStringLiteral("CODIGOHISTTROCOREC"),
    QStringLiteral("CODIGOCONTAIRRF"),          QStringLiteral("CODIGOCONTACSLL"),
    QStringLiteral("CODIGOCONTAPIS"),           QStringLiteral("CODIGOCONTACOFINS"),
    QStringLiteral("CODIGOCONTAISS"),           QStringLiteral("CODIGOCONTAINSS"),
    QStringLiteral("CODIGOHISTIRRF"),           QStringLiteral("CODIGOHISTCSLL"),
    QStringLiteral("CODIGOHISTPIS"),            QStringLiteral("CODIGOHISTCOFINS"),
    QStringLiteral("CODIGOHISTISS"),            QStringLiteral("CODIGOHISTINSS")};

// Receipt cash plans that must be analytic, with the refusal of each.
const QList<QPair<QString, const QString*>> kPlanosRecebimento{
    {QStringLiteral("CODIGOCAIXAPLANORCTOJURO"), &TarvoSCaixaPlanoJuroSintetico},
    {QStringLiteral("CODIGOCAIXAPLANORCTOMULTA"), &TarvoSCaixaPlanoMultaSintetico},
    {QStringLiteral("CODIGOCAIXAPLANORCTODCTO"), &TarvoSCaixaPlanoDctoSintetico},
    {QStringLiteral("CODIGOCAIXAPLANORCTOTARIFA"), &TarvoSCaixaPlanoTarifa}};

// Complement fields and the history code whose text their editor shows.
const QList<QPair<QString, QString>> kComplementos{
    {QStringLiteral("COMPLHISTCTBCLIENTE"), QStringLiteral("CODIGOHISTCTBCLIENTE")},
    {QStringLiteral("COMPLHISTCTBCLIENTERECEB"), QStringLiteral("CODIGOHISTCTBCLIENTERECEB")},
    {QStringLiteral("COMPLHISTCTBFORN"), QStringLiteral("CODIGOHISTCTBFORN")},
    {QStringLiteral("COMPLHISTCTBFORNRECEB"), QStringLiteral("CODIGOHISTCTBFORNRECEB")},
    {QStringLiteral("COMPLHISTCRED"), QStringLiteral("CODIGOHISTCRED")},
    {QStringLiteral("COMPLHISTCONTCRED"), QStringLiteral("CODIGOHISTCONTCRED")}};

// A null field matches no name, so a call of ConfigurarCampo without a sender must be recognised
// by its own flag and not through this test.
bool mesmo(const TnField* f, const QString& nome)
{
    return f && f->FieldName().compare(nome, Qt::CaseInsensitive) == 0;
}

} // namespace

// m_confNFSe is a unique_ptr, and destroying what it holds needs the complete type at this point.
TTarvoDMCfgEscritorio::~TTarvoDMCfgEscritorio() = default;

// ------------------------------------------------------------------ lifecycle

void TTarvoDMCfgEscritorio::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    // Each control gets the group its collection code must belong to; ValidarDado later asks the
    // control to check the code against it. The three single contributions and their joint code
    // share one group.
    FControleImpostoISS.AddImpostoGrupo(QStringLiteral("3.01"));
    FControleImpostoIRRF.AddImpostoGrupo(QStringLiteral("1.02"));
    FControleImpostoINSS.AddImpostoGrupo(QStringLiteral("4.02"));
    for (TnControleImposto* c : {&FControleImpostoCSLL, &FControleImpostoPIS, &FControleImpostoCOFINS,
                                 &FControleImpostoPISCOFINSCSLL})
        c->AddImpostoGrupo(QStringLiteral("1.11"));
    VincularControles();
}

void TTarvoDMCfgEscritorio::nClientDataSetAfterOpen(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterOpen(ds);
    // The controls work on the field objects handed to them, so they are linked afresh once the
    // dataset is open.
    VincularControles();
}

// Gives each tax control the code and variation fields it watches. It can run repeatedly, since it
// only sets the links again; it runs on creation and after every opening of the dataset.
void TTarvoDMCfgEscritorio::VincularControles()
{
    const QList<QPair<TnControleImposto*, const char*>> controles{
        {&FControleImpostoISS, "ISS"},   {&FControleImpostoIRRF, "IRRF"}, {&FControleImpostoINSS, "INSS"},
        {&FControleImpostoCSLL, "CSLL"}, {&FControleImpostoPIS, "PIS"},   {&FControleImpostoCOFINS, "COFINS"}};
    for (const auto& [controle, nome] : controles) {
        controle->SetCodigoImposto(Campo(Imposto(nome).codigo));
        controle->SetVariacaoImposto(Campo(Imposto(nome).variacao));
    }
    // The joint code belongs to no single tax, and looking it up through Imposto would throw, so
    // its two fields are named directly.
    FControleImpostoPISCOFINSCSLL.SetCodigoImposto(Campo(CODIGOIMPOSTOPISCOFINSCSLL));
    FControleImpostoPISCOFINSCSLL.SetVariacaoImposto(Campo(VARIACAOIMPOSTOPISCOFINSCSLL));
}

void TTarvoDMCfgEscritorio::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    // The defaults are set before the form is configured.
    Campo(campos::CFGESCRITORIO::NATUREZAOPERACAO)->DefaultExpression = QStringLiteral("1");
    Campo(campos::CFGESCRITORIO::REGIMEESPECIALTRIBUTACAO)->DefaultExpression = QStringLiteral("0");
}

void TTarvoDMCfgEscritorio::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    for (TnControleImposto* c : {&FControleImpostoISS, &FControleImpostoIRRF, &FControleImpostoINSS,
                                 &FControleImpostoCSLL, &FControleImpostoPIS, &FControleImpostoCOFINS,
                                 &FControleImpostoPISCOFINSCSLL})
        c->CriarControleImposto(form);
    // What follows needs a form to put controls on; the tax controls above are called in either
    // case.
    if (!form) return;
    // Each complement shows the text of its history code, under a caption
    // of its own (the complement's is its editor's).
    for (const auto& [complemento, codigo] : kComplementos) {
        form->CriarControleExibicao(QStringLiteral("Texto do ") + Campo(codigo)->Caption(), NomeControleHistorico(complemento));
        // The control has to exist before its text can be set, so creation and first display go in
        // this order. Later changes of the code reach it through nClientDataSetFieldChange.
        MostrarHistorico(complemento, codigo);
    }
    // Deleting is switched off for the configuration, and nSQLDataSetAfterScroll switches it off
    // again after a move to another row.
    form->ConfigurarActionForm(nActFExcluir, false);
    ConfigurarNFSe();
    // With a text the user configures (U = 1) the search lists only the
    // texts without placeholders.
    if (U() == 1)
        form->AcrescentarFiltroLookup(CODIGOLEITRANSP,
                                      TnCondicao(QStringLiteral("t_t.DESCRLEITRANSP not like ? and t_t.DESCRLEITRANSP not like ?"),
                                                 {QStringLiteral("%[%"), QStringLiteral("%]%")}));
}

void TTarvoDMCfgEscritorio::nSQLDataSetAfterScroll()
{
    if (Form()) Form()->ConfigurarActionForm(nActFExcluir, false);
}

void TTarvoDMCfgEscritorio::nClientDataSetAfterScroll(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterScroll(ds);
    // Forgetting the last office makes the call below configure the NFS-e editors for the new row
    // even when both rows carry the same office code.
    m_escritAnterior = QVariant();
    nClientDataSetCODIGOESCRITChange();
}

// ---------------------------------------------------------------- field states

bool TTarvoDMCfgEscritorio::Contabiliza() const
{
    // Both "1" and "2" mean that accounting is on; an empty value, "0" or other text means off.
    const QString v = Campo(CONTABILIZA)->AsString().trimmed();
    return v == QLatin1String("1") || v == QLatin1String("2");
}

// Guards the clearing in ConfigurarCampo: while a row is only being browsed the field states may
// change, but its stored values must not.
bool TTarvoDMCfgEscritorio::Editando() const
{
    return GetFormInsercao() || nClientDataSet->State() == TnDataSetState::Edit;
}

// The transparency mode as a number. Empty or non-numeric text gives 0, the mode in which
// AplicarTransparencia turns all its fields off.
int TTarvoDMCfgEscritorio::U() const
{
    bool ok = false;
    const int u = Campo(USALEITRANSPARENCIA)->AsString().trimmed().toInt(&ok);
    return ok ? u : 0;
}

// Tells whether a rate is filled in with something other than zero. The text in the form's editor
// goes first, so a rate still being typed counts before it reaches the field: "1,50" is a rate,
// while "0,00", an empty editor and unreadable text are not. Without an editor the field's own
// value decides.
bool TTarvoDMCfgEscritorio::VerificaValorAliquota(const QString& campoAliquota) const
{
    if (Form()) {
        if (const std::optional<QString> texto = Form()->TextoEditor(campoAliquota)) {
            bool ok = false;
            const Decimal d = Decimal::fromStringBR(texto->trimmed(), &ok);
            return ok && !texto->trimmed().isEmpty() && !d.isZero();
        }
    }
    const TnField* f = Campo(campoAliquota);
    return !f->IsNull() && !f->AsDecimal().isZero();
}

// Empties a field without setting off the rules that follow a user's change: while m_limpando is
// set, ConfigurarCampo and nClientDataSetFieldChange stop after their inherited part. A field that
// is already null is left untouched.
void TTarvoDMCfgEscritorio::Limpar(const QString& campo)
{
    TnField* f = Campo(campo);
    if (f->IsNull()) return;
    m_limpando = true;
    try {
        f->Clear();
    } catch (...) {
        // The flag must also fall when Clear throws; left set, it would silence the field rules
        // for good.
        m_limpando = false;
        throw;
    }
    m_limpando = false;
}

// Code and variation follow the rate; the table too while accounting is on.
void TTarvoDMCfgEscritorio::EstadoImposto(const QString& nome)
{
    // The temporary Latin-1 text lives until the lookup returns, and the result refers to the
    // static list and not to that text.
    const TImposto& i = Imposto(nome.toLatin1().constData());
    const bool informada = VerificaValorAliquota(i.aliquota);
    for (const QString& c : {i.codigo, i.variacao}) {
        EdEnabledField(c, informada);
        EdRequiredField(c, informada);
    }
    // While accounting is off the table is left as it is, because step 5 of ConfigurarCampo
    // disables it then. ISS has no table name here and skips this part.
    if (!i.tabela.isEmpty() && Contabiliza()) {
        EdEnabledField(i.tabela, informada);
        EdRequiredField(i.tabela, informada);
    }
}

// Brings the field states up to date, for the whole row when sender is null and otherwise for what
// depends on sender. The order matters: step 3 overrides what step 2 set for PIS, COFINS and CSLL,
// and step 5 settles the accounting tables after the rates have been looked at.
void TTarvoDMCfgEscritorio::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // Without an open dataset there is no row to judge, and a change made by Limpar must not start
    // the rules again from within them.
    if (!nClientDataSet->Active() || m_limpando) return;
    const bool todo = sender == nullptr;
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;

    // 1. a new row on the form starts with the accounting tables off
    if (todo && GetFormInsercao())
        for (const QString& t : kTabelas) EdEnabledField(t, false);

    // 2. collection codes by their rates
    for (const TImposto& i : Impostos())
        if (todo || mesmo(sender, i.aliquota)) EstadoImposto(QString::fromLatin1(i.nome));

    // 3. the joint PIS/COFINS/CSLL code when the three rates are set
    const TImposto& pis = Imposto("PIS");
    const TImposto& cofins = Imposto("COFINS");
    const TImposto& csll = Imposto("CSLL");
    if (todo || mesmo(sender, pis.aliquota) || mesmo(sender, cofins.aliquota) || mesmo(sender, csll.aliquota)) {
        // The joint code replaces the three single ones only when all three rates are set. With
        // PIS 0,65, COFINS 3 and CSLL 1 the joint pair is required and the single pairs are
        // disabled and cleared. Setting PIS to 0 clears the joint pair, and COFINS and CSLL ask
        // for their own codes again while PIS does not.
        const bool conjunto = VerificaValorAliquota(pis.aliquota) && VerificaValorAliquota(cofins.aliquota)
                              && VerificaValorAliquota(csll.aliquota);
        for (const QString& c : {CODIGOIMPOSTOPISCOFINSCSLL, VARIACAOIMPOSTOPISCOFINSCSLL}) {
            EdEnabledField(c, conjunto);
            EdRequiredField(c, conjunto);
            // A disabled code is emptied too, so that no value the user can no longer see or
            // change is saved with the row.
            if (!conjunto && Editando()) Limpar(c);
        }
        for (const TImposto* i : {&csll, &pis, &cofins}) {
            if (!conjunto) {
                // All three taxes are judged again and not just the sender, since the other two
                // may have been disabled while the joint code applied.
                EstadoImposto(QString::fromLatin1(i->nome));
                continue;
            }
            for (const QString& c : {i->codigo, i->variacao}) {
                EdEnabledField(c, false);
                EdRequiredField(c, false);
                if (Editando()) Limpar(c);
            }
        }
    }

    // 4. accounting is switched on only on a saved row
    EdEnabledField(CONTABILIZA, !inserindo);

    // 5. histories and tables by the accounting switch
    if (todo || mesmo(sender, CONTABILIZA)) {
        const bool ctb = Contabiliza();
        for (const QString& h : kHistoricos) EdEnabledField(h, ctb);
        // On a new row with accounting on, neither branch runs and the tables keep the state they
        // had. The tables are judged by rate only once the row is saved.
        if (ctb && !inserindo) {
            for (const char* nome : {"IRRF", "CSLL", "PIS", "COFINS", "INSS"}) {
                const TImposto& i = Imposto(nome);
                const bool exige = Campo(i.aliquota)->AsDecimal().toLongLong() != 0 && VerificaValorAliquota(i.aliquota);
                EdEnabledField(i.tabela, exige);
                EdRequiredField(i.tabela, exige);
            }
            // The table for withheld ISS does not depend on a rate: it is open whenever accounting
            // is on, and it is not made required here.
            EdEnabledField(CODIGOTABCTBFINISSRETIDO, true);
        } else if (!ctb) {
            for (const QString& t : kTabelas) EdEnabledField(t, false);
            // Switching accounting off while editing drops the histories and tables already
            // chosen. When the row is merely shown they are disabled and keep their values.
            if (Editando()) {
                for (const QString& h : kHistoricos) Limpar(h);
                for (const QString& t : kTabelas) Limpar(t);
            }
        }
        // Enabled states come first, then the required marks that go with the accounting switch.
        ConfigurarAutoRequerido(sender);
    }

    // 6. receipt integration
    if (todo)
        for (const QString& c : kIntegracaoRecebimento) EdEnabledField(c, true);

    // 7. tax transparency
    if (todo || mesmo(sender, USALEITRANSPARENCIA) || mesmo(sender, CODIGOSERVICOIBPT) || mesmo(sender, CODIGOLEITRANSP)
        || mesmo(sender, USAALIQUOTAPADRAOTRANSP) || mesmo(sender, ALIQUOTAPADRAOTRANSP)
        || mesmo(sender, VALORLIQUIDOTRANSP) || mesmo(sender, LEITRANSPITEMNS))
        AplicarTransparencia();

    // 8. AEDF code of the one municipality that asks for it
    if (todo || mesmo(sender, AEDFESCRIT)) {
        const TnField* escrit = Campo(CODIGOESCRIT);
        // An office without a code is not looked up. PegarCodigoRaisMunicEscrit returns 0 when it
        // finds no municipality, which differs from the constant and leaves the field off.
        EdEnabledField(AEDFESCRIT, !escrit->IsNull() && PegarCodigoRaisMunicEscrit(escrit->AsInteger()) == kMunicipioAEDF);
    }

    // 9. municipal code of Simples Nacional offices
    if (todo || mesmo(sender, CODIGOTRIBMUNICSIMPLESNACIONAL) || mesmo(sender, OPTANTESIMPLESNACIONAL))
        AplicarSimplesNacional();
}

// Sets the required marks of the history codes and tax tables from the accounting switch, whatever
// field is passed. With accounting off all of them are lifted, so that the emptied fields do not
// block a save.
void TTarvoDMCfgEscritorio::ConfigurarAutoRequerido(TnField*)
{
    const bool ctb = Contabiliza();
    for (const auto& h : kHistoricosObrigatorios) EdRequiredField(h.first, ctb);
    const bool inserindo = nClientDataSet->State() == TnDataSetState::Insert;
    for (const char* nome : {"IRRF", "CSLL", "PIS", "COFINS", "INSS"}) {
        const TImposto& i = Imposto(nome);
        if (!ctb) {
            EdRequiredField(i.tabela, false);
        } else if (!inserindo && Campo(i.aliquota)->AsDecimal().toLongLong() != 0) {
            EdRequiredField(i.tabela, VerificaValorAliquota(i.aliquota));
        }
    }
}

// Mode 0 turns everything here off. Mode 1 asks for a text and offers the standard rate; mode 2
// asks for a service and a text and has no standard rate. The net-value and per-item fields follow
// from these choices, so the statements build on one another from top to bottom.
void TTarvoDMCfgEscritorio::AplicarTransparencia()
{
    const int u = U();
    const auto estado = [this](const QString& c, bool ligado, bool obrigatorio) {
        EdEnabledField(c, ligado);
        EdRequiredField(c, obrigatorio);
    };
    estado(CODIGOSERVICOIBPT, u == 2, u == 2);
    estado(CODIGOLEITRANSP, u != 0, u != 0);
    EdEnabledField(USAALIQUOTAPADRAOTRANSP, u == 1);
    const QString padrao = Campo(USAALIQUOTAPADRAOTRANSP)->AsString().trimmed();
    // An empty choice counts as yes. In mode 1, "1" or empty therefore requires the rate, and "0"
    // closes it.
    const bool aliquota = u == 1 && (padrao.isEmpty() || padrao == QLatin1String("1"));
    estado(ALIQUOTAPADRAOTRANSP, aliquota, aliquota);
    // Reads the state that the statement just above gave the rate field, so the two must stay in
    // this order. In mode 1 with the standard rate declined, the net-value field is closed as
    // well.
    const bool liquido = u == 2 || Campo(ALIQUOTAPADRAOTRANSP)->Enabled();
    estado(VALORLIQUIDOTRANSP, liquido, liquido);
    estado(LEITRANSPITEMNS, u != 0, u != 0);
}

// The code is open only for an office that has opted for Simples Nacional and whose NFS-e system
// takes such a code. It is required only where the system marks it as Obrigatorio; for other
// systems that take it, it may stay empty.
void TTarvoDMCfgEscritorio::AplicarSimplesNacional()
{
    const TnField* escrit = Campo(CODIGOESCRIT);
    // Without an office the system number 0 is looked up, and the null test further down keeps the
    // field off whatever that entry says.
    const int sistema = escrit->IsNull() ? 0 : PegarSistemaNFSeEscritorio(escrit->AsInteger());
    const bool optante = Campo(OPTANTESIMPLESNACIONAL)->AsString().trimmed() == QLatin1String("1");
    const TnCodigoTribSimplesNacional codigo = TnSistemasNfse::Sistema(sistema).CodigoTribSimplesNacional;
    const bool ligado = !escrit->IsNull() && optante && codigo != TnCodigoTribSimplesNacional::Nenhum;
    EdEnabledField(CODIGOTRIBMUNICSIMPLESNACIONAL, ligado);
    EdRequiredField(CODIGOTRIBMUNICSIMPLESNACIONAL, ligado && codigo == TnCodigoTribSimplesNacional::Obrigatorio);
}

// ------------------------------------------------------------- field events

void TTarvoDMCfgEscritorio::nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field)
{
    TnDMClientDataSet::nClientDataSetFieldChange(ds, field);
    // Changes made by Limpar get the inherited handling only: no messages, no lookups and no NFS-e
    // configuration.
    if (m_limpando) return;
    for (const auto& [complemento, codigo] : kComplementos)
        if (mesmo(&field, codigo)) MostrarHistorico(complemento, codigo);
    if (mesmo(&field, CONTABILIZA)) nClientDataSetCONTABILIZADefIntChange();
    else if (mesmo(&field, INTEGRARRCTOCAIXA)) nClientDataSetINTEGRARRCTOCAIXAChange();
    else if (mesmo(&field, CODIGOESCRIT)) nClientDataSetCODIGOESCRITChange();
}

// Accounting can be on only for an office linked to a company and an establishment. Otherwise the
// user is told and the switch goes back to "0".
void TTarvoDMCfgEscritorio::nClientDataSetCONTABILIZADefIntChange()
{
    if (Contabiliza()) {
        const QVariant v = PegarValorCampo(campos::ESCRITORIO::Tabela, QStringLiteral("CODIGOEMPRESA, CODIGOESTAB"),
                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {Campo(CODIGOESCRIT)->AsInteger()}));
        const QVariantList l = v.toList();
        // Two columns are asked for, so the answer is expected as a list of two. A shorter answer,
        // as well as a null in either place, counts as not linked.
        if (l.size() < 2 || l[0].isNull() || l[1].isNull()) {
            nMessageDlg(TarvoSCfgEscritorioEmpresaFilial, mtInformation, {QStringLiteral("OK")});
            Campo(CONTABILIZA)->SetValue(QStringLiteral("0"));
        }
    }
    // Comes last so that the field states are worked out from the final value, including a switch
    // that was just set back to "0".
    ChecarConfigurarCampo(CONTABILIZA);
}

QString TTarvoDMCfgEscritorio::CaminhoMenu() const
{
    // The menu path as the user reads it: the levels without their order
    // numbers, then the caption of the entry.
    for (const TnMenuDef& m : Recurso().Menus) {
        QStringList niveis;
        for (QString nivel : m.Category.split(u'\\', Qt::SkipEmptyParts)) {
            nivel = nivel.trimmed();
            // Drops an order number of up to three digits followed by a space: "02 Financeiro"
            // becomes "Financeiro". A level such as "2024 Notas" stays whole, since after three
            // digits comes another digit and not a space.
            int i = 0;
            while (i < nivel.size() && i < 3 && nivel[i].isDigit()) ++i;
            if (i > 0 && i < nivel.size() && nivel[i] == u' ') nivel = nivel.mid(i + 1);
            niveis << nivel;
        }
        niveis << m.Caption;
        // Only the first menu entry is used; a resource without menus gives an empty path.
        return niveis.join(u'\\');
    }
    return QString();
}

void TTarvoDMCfgEscritorio::nClientDataSetINTEGRARRCTOCAIXAChange()
{
    // Only an explicit "0" brings the warning; an empty value passes silently.
    if (Campo(INTEGRARRCTOCAIXA)->AsString().trimmed() != QLatin1String("0")) return;
    QString texto = TarvoSEscritorioNaoIntegraCaixa;
    // On the configuration's own form the user is already where the path
    // leads.
    if (!(Form() && Form()->Visible())) texto += QStringLiteral(" Acesse: ") + CaminhoMenu();
    nMessageDlg(texto, mtWarning, {QStringLiteral("OK")});
}

void TTarvoDMCfgEscritorio::nClientDataSetCODIGOESCRITChange()
{
    const QVariant atual = Campo(CODIGOESCRIT)->Value();
    // The same office again needs no new configuration, but a null office always goes through. The
    // value is remembered before the work starts.
    if (atual == m_escritAnterior && !atual.isNull()) return;
    m_escritAnterior = atual;
    ConfigurarNFSe();
}

void TTarvoDMCfgEscritorio::ConfigurarNFSe()
{
    // Without a form there are no NFS-e editors to fill.
    if (!Form()) return;
    // Counts the runs that really had a form to configure.
    ++m_configuracoesNFSe;
    ConfigurarCamposNFSe();
}

// Lets the user pick a transparency text in a search window, with the user's own texts in mode 1
// and the other list in the remaining modes. If the window is not confirmed, or the search has no
// such field, the row is not touched.
void TTarvoDMCfgEscritorio::nClientDataSetCODIGOLEITRANSPDefIntButtonClick()
{
    const QString classe = U() == 1 ? QStringLiteral("TTarvoDCLeiTransparenciaUsuario")
                                    : QStringLiteral("TTarvoDCLeiTransparencia");
    TnDataModule* dm = CriarDMNovo(classe);
    if (!dm) return;
    // The guard holds the search module until the method ends, so the chosen value must be copied
    // within this method.
    TnDMGuard guarda(dm);
    auto* busca = dynamic_cast<TnDMClientDataSet*>(dm);
    if (!busca || !nMostrarFormModal(dm)) return;
    const TnField* escolhido = busca->nClientDataSet->FindField(CODIGOLEITRANSP);
    if (!escolhido) return;
    const auto estado = nClientDataSet->State();
    // A row that is only being browsed is put into edit first; one already being edited or
    // inserted keeps its state.
    if (estado != TnDataSetState::Edit && estado != TnDataSetState::Insert) nClientDataSet->Edit();
    Campo(CODIGOLEITRANSP)->SetValue(escolhido->Value());
}

// ------------------------------------------------------------------ defaults

void TTarvoDMCfgEscritorio::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    // A new row on the form starts with accounting off and without histories, tables or the tax
    // codes listed here, so nothing is left over that the field rules would have closed.
    if (GetFormInsercao()) {
        Campo(CONTABILIZA)->SetValue(QStringLiteral("0"));
        for (const QString& h : kHistoricos) Limpar(h);
        for (const char* nome : {"IRRF", "INSS", "CSLL", "PIS", "COFINS"}) {
            const TImposto& i = Imposto(nome);
            for (const QString& c : {i.codigo, i.variacao, i.tabela}) Limpar(c);
        }
        Limpar(CODIGOIMPOSTOPISCOFINSCSLL);
        Limpar(VARIACAOIMPOSTOPISCOFINSCSLL);
        Limpar(CODIGOTABCTBFINISSRETIDO);
    }
    // Empty switches become "0" so that they hold a definite value. For the standard rate this
    // matters, because AplicarTransparencia reads an empty choice as yes.
    for (const QString& c : {USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP})
        if (Campo(c)->AsString().trimmed().isEmpty()) Campo(c)->SetValue(QStringLiteral("0"));
}

// ---------------------------------------------------------------- validation

void TTarvoDMCfgEscritorio::nClientDataSetBeforePost(TnClientDataSet& ds)
{
    // Checks the accounting fields before the inherited handling, so the user gets the message
    // with the field's readable name. The first missing field throws and ends the check.
    if (Contabiliza()) {
        for (const auto& [campo, nome] : kHistoricosObrigatorios)
            if (Campo(campo)->IsNull()) throw EnField(campo, FormatarTexto(TarvoSCampoNaoPodeSerNulo, {nome}));
        for (const char* imp : {"IRRF", "INSS", "CSLL", "PIS", "COFINS"}) {
            const TImposto& i = Imposto(imp);
            if (Campo(i.aliquota)->AsDecimal().toLongLong() != 0 && Campo(i.tabela)->IsNull())
                throw EnField(i.tabela, FormatarTexto(TarvoSCampoNaoPodeSerNulo,
                                                      {QStringLiteral("'Tabela Contábil %1'").arg(QString::fromLatin1(imp))}));
        }
    }
    TnDMClientDataSet::nClientDataSetBeforePost(ds);
}

// Checks values against other tables, after the inherited validation. Each refusal is thrown on
// the field concerned, and the first one ends the run.
void TTarvoDMCfgEscritorio::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();

    for (const auto& [campo, mensagem] : kPlanosRecebimento) {
        const TnField* plano = Campo(campo);
        if (plano->IsNull()) continue;
        const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                              TnCondicao(QStringLiteral("CODIGOCONTA = ?"), {plano->AsInteger()}));
        // Only an account found with type 1 is refused. One that is not found counts as 0 and
        // passes this check.
        if (VarToIntDef(tipo, 0) == 1) throw EnField(campo, *mensagem);
    }

    const TnField* troco = Campo(CODIGOSERVICOESCRITTROCO);
    if (!troco->IsNull()) {
        const QVariant tipo = PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::TIPOSERVICO,
                                              TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {troco->AsInteger()}));
        // Here a missing row is refused: it counts as 0, and only the type -2 is accepted for the
        // change service.
        if (VarToIntDef(tipo, 0) != -2) throw EnField(CODIGOSERVICOESCRITTROCO, TarvoSServicoTrocoRecebimento);
    }

    // The names serve only for the message, so the joint entry can carry one that Imposto does not
    // know.
    const QList<QPair<TnControleImposto*, const char*>> controles{
        {&FControleImpostoISS, "ISS"},       {&FControleImpostoIRRF, "IRRF"}, {&FControleImpostoINSS, "INSS"},
        {&FControleImpostoCSLL, "CSLL"},     {&FControleImpostoCOFINS, "COFINS"}, {&FControleImpostoPIS, "PIS"},
        {&FControleImpostoPISCOFINSCSLL, "PIS/COFINS/CSLL"}};
    for (const auto& [controle, nome] : controles) {
        TnField* codigo = controle->CodigoImposto();
        // Disabled codes are skipped. When the joint code applies, the three single codes are
        // disabled, and only the joint one is checked.
        if (!codigo || !codigo->Enabled() || codigo->IsNull()) continue;
        if (!controle->ValidarImpostoGrupo())
            throw EnField(codigo->FieldName(), FormatarTexto(TarvoSImpostoGrupoIncorreto, {QString::fromLatin1(nome)}));
    }

    // In mode 1 the text must be free of square brackets, the same test as the search filter in
    // DepoisConfigurar, applied here to the code the row really holds. "Tributos [VALOR]" gives 0
    // and is refused; "Tributos aproximados" gives 1. No code, or one that is not found, also
    // stays at 0 and is refused.
    if (U() == 1) {
        const TnField* lei = Campo(CODIGOLEITRANSP);
        int tipo = 0;
        if (!lei->IsNull()) {
            const QVariant v = PegarValorCampo(
                QStringLiteral("LEITRANSPARENCIA"),
                QStringLiteral("case when DESCRLEITRANSP like '%[%' or DESCRLEITRANSP like '%]%' then 0 else 1 end"),
                TnCondicao(QStringLiteral("CODIGOLEITRANSP = ?"), {lei->AsInteger()}));
            tipo = VarToIntDef(v, 0);
        }
        if (tipo != 1) throw EnField(CODIGOLEITRANSP, TarvoSLeiTransparenciaComParametros);
    }
}

// --------------------------------------------------------------------- saving

void TTarvoDMCfgEscritorio::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                             TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    // Only changes to a saved row are carried over; inserts and deletes leave DOVRACFGFINANCEIRO
    // alone.
    if (kind != TnUpdateKind::Modify) return;
    const QString antigo = delta.OldValue(CONTABILIZA).toString().trimmed();
    const QString novo = delta.Value(CONTABILIZA).toString().trimmed();
    // Compared without surrounding blanks, so a difference in padding alone causes no update.
    if (antigo == novo) return;
    nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("update DOVRACFGFINANCEIRO set CONTABILIZA = ? where CODIGOESCRIT = ?"),
                                      {novo, delta.AsInteger(CODIGOESCRIT)});
}

// ------------------------------------------------------------------- lookups

QString TTarvoDMCfgEscritorio::TextoHistorico(const QString& campoCodigo) const
{
    const TnField* codigo = Campo(campoCodigo);
    if (!codigo || codigo->IsNull()) return QString();
    const TnCondicao cond(QStringLiteral("CODIGOHISTCTB = ?"), {codigo->AsInteger()});
    // The receipt histories link to the transactions module's histories.
    const bool dovra = campoCodigo.compare(QLatin1String("CODIGOHISTCRED"), Qt::CaseInsensitive) == 0
                       || campoCodigo.compare(QLatin1String("CODIGOHISTCONTCRED"), Qt::CaseInsensitive) == 0;
    QVariant texto = PegarValorCampo(dovra ? QStringLiteral("DOVRAHISTORICO") : QStringLiteral("HISTORICOCTB"),
                                     QStringLiteral("DESCRHISTCTB"), cond);
    // A code without a text in DOVRAHISTORICO is looked up once more among the accounting
    // histories. If that fails too, the shown text is empty.
    if (texto.isNull()) texto = PegarValorCampo(campos::HISTORICOCTB::Tabela, campos::HISTORICOCTB::DESCRHISTCTB, cond);
    return texto.toString();
}

// DepoisConfigurar creates the control under this name and MostrarHistorico finds it by the same
// one, so both must take it from here. COMPLHISTCRED gives HistoricoCOMPLHISTCRED.
QString TTarvoDMCfgEscritorio::NomeControleHistorico(const QString& complemento)
{
    return QStringLiteral("Historico") + complemento.toUpper();
}

void TTarvoDMCfgEscritorio::MostrarHistorico(const QString& complemento, const QString& codigo)
{
    if (Form()) Form()->SetTextoControle(NomeControleHistorico(complemento), TextoHistorico(codigo));
}

int TTarvoDMCfgEscritorio::PegarSistemaNFSeEscritorio(int escrit)
{
    return TnUtilNFSE::PegarSistemaNFSeEscritorio(escrit);
}

int TTarvoDMCfgEscritorio::PegarCodigoRaisMunicEscrit(int escrit)
{
    // Goes from the office to its establishment and on to the municipality, which is matched by
    // state and code together. The joins are inner ones, so a gap at any point yields no row and
    // the result is 0.
    const QVariant v = PegarValorCampo(
        QStringLiteral("ESCRITORIO e join ESTAB s on s.CODIGOEMPRESA = e.CODIGOEMPRESA and s.CODIGOESTAB = e.CODIGOESTAB "
                       "join MUNICIPIO m on m.SIGLAESTADO = s.SIGLAESTADO and m.CODIGOMUNIC = s.CODIGOMUNIC"),
        QStringLiteral("m.CODIGORAIS"), TnCondicao(QStringLiteral("e.CODIGOESCRIT = ?"), {escrit}));
    return VarToIntDef(v, 0);
}

void TTarvoDMCfgEscritorio::ConfigurarCamposNFSe()
{
    // The configurator is built on first use and kept for later rows; each further call only
    // configures it again.
    if (!m_confNFSe) {
        m_confNFSe = std::make_unique<TnConfiguradorCamposNFSe>(nClientDataSet, 315);
        m_confNFSe->SetVersao(0);
    }
    m_confNFSe->Configurar();
    // 0, a new configuration's, is no special regime
    m_confNFSe->OferecerSemRegime();
}
