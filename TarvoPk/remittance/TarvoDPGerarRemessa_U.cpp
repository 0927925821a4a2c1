/*
 * Runs the generation of a bank remittance file from a panel of parameters. The chosen layout
 * number selects a table of options, and the change handler turns that table into what the panel
 * offers, requires or clears; the values used are saved per layout and loaded again when the
 * layout is picked. A run checks the values, builds a source and a destination, and hands both to
 * a manager together with a copy of the parameters. The source owns the data set published in
 * pCds, so it has to outlive whoever reads that parameter, the report included.
 */
#include "remittance/TarvoDPGerarRemessa_U.h"
#include "data/nDicionario.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoNomeArquivoRemessa_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"
#include "core/nCampoEscritorio.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardPaths>

N_REGISTRAR_CLASSE(TTarvoDPGerarRemessa);

QString TarvoSCaixaContaBanco() { return QStringLiteral("A conta caixa informada não possui banco."); }
QString TarvoSRemessaImpRelatorio() { return QStringLiteral("Deseja emitir o relatório da remessa?"); }

namespace {

// Blank or non-numeric text gives 0, so a caller can't tell an empty parameter from a "0". Leading
// zeros are accepted: "01" gives 1.
int InteiroDe(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Offers the choices and proposes their default.
void Escolhas(TnParamItem& p, const TnItensParam& escolhas)
{
    p.Itens = escolhas.Itens;
    p.SetValue(escolhas.Padrao);
}

} // namespace

TTarvoDPGerarRemessa::TTarvoDPGerarRemessa() = default;
TTarvoDPGerarRemessa::~TTarvoDPGerarRemessa() = default;

// Binds the panel events to the handlers below. FDeveCarregarParamsLayout stays false until
// DepoisConfigurar has finished, so a layout change before that applies the layout's rules without
// reading its saved values.
void TTarvoDPGerarRemessa::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    FDeveCarregarParamsLayout = false;
    Param(QStringLiteral("pLayout")).Itens = TarvoLeiautesRemessa::ItensRemessa();
    Param(QStringLiteral("pData")).SetValue(Date());
    // The byte of the Sicredi our-number is asked only for its layout.
    Param(QStringLiteral("pByte")).Enabled = false;
    npqPowerParam.OnParamEnter = [this](TnParamItem& p) { npqPowerParamParamEnter(p); };
    npqPowerParam.OnParamExit = [this](TnParamItem& p) { npqPowerParamParamExit(p); };
    npqPowerParam.OnParamChange = [this](TnParamItem& p) { npqPowerParamParamChange(p); };
}

int TTarvoDPGerarRemessa::LeiauteAtual() { return InteiroDe(Param(QStringLiteral("pLayout")).GetAsString()); }

const TnOpcoesLeiaute& TTarvoDPGerarRemessa::Opcoes() { return TarvoLeiautesRemessa::Opcoes(LeiauteAtual()); }

// Enabled and required move together, so a parameter the layout doesn't use can't stop the run as
// a missing value. Code that sets Enabled directly (pByte, pTipoCobranca, pProtesto) leaves the
// required state as it was.
void TTarvoDPGerarRemessa::LigarParam(const char* nome, bool ligado)
{
    npqPowerParam.EdEnabledField(QString::fromLatin1(nome), ligado);
    npqPowerParam.EdRequiredField(QString::fromLatin1(nome), ligado);
}

bool TTarvoDPGerarRemessa::EhCefSigcb() { return Opcoes().Sigcb; }

// True when the account belongs to bank 104 and its assignor code is not 14 characters long. The
// older form "000.00000000.0" has 3+1+8+1+1 = 14 and gives false; "000000" gives true. Just the
// length is tested. No account, an unknown account or another bank also gives false, and Executar
// uses the answer in both directions: one layout requires true, the other refuses it.
bool TTarvoDPGerarRemessa::VerificarCodigoCedenteSigcb()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return false;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBANCO, CODIGOCEDENTE from CAIXACONTA where CODIGOCAIXACONTA = ?"), {conta.toLongLong()});
    if (!q.next()) return false;
    const bool ok = q.value(0).toInt() == 104 && q.value(1).toString().size() != 14;
    q.finish();
    return ok;
}

// Proposes the next our-number of the chosen cash account, counted within that account's
// receivables, and replaces whatever the parameter held. Without an account it returns early and
// leaves the parameter's value and state untouched.
void TTarvoDPGerarRemessa::ConfigurarNossoNumero()
{
    const QString conta = Param(QStringLiteral("pContaCaixa")).GetAsString().trimmed();
    if (conta.isEmpty()) return;
    LigarParam("pNossoNumero", true);
    // 0 is a receivable without our-number: an account that gave none yet
    // starts at 1.
    const QVariant proximo = TnDMSQLDataSet::Instance().PegarProximoCodigo(
        QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
        TnCondicao(QStringLiteral("CODIGOCAIXACONTA = ?"), {conta.toLongLong()}), 1, 1);
    Param(QStringLiteral("pNossoNumero")).SetValue(QString::number(proximo.toLongLong()));
}

// ---------------------------------------------------------------- configurators

void TTarvoDPGerarRemessa::ConfigurarComboPostagemTitulos()
{
    const TnOpcoesLeiaute& o = Opcoes();
    LigarParam("pPostagemTitulo", o.PedePostagem);
    Escolhas(Param(QStringLiteral("pPostagemTitulo")), o.Postagem);
}

void TTarvoDPGerarRemessa::ConfigurarCampoDestinoArquivo()
{
    const bool pasta = Opcoes().GravaEmPasta;
    LigarParam("pCaminhoPastaDestino", pasta);
    LigarParam("pCaminhoArquivo", !pasta);
}

// Rebuilds the list at each call because a previous layout may have dropped its first entry. "Sem
// Multa=0" has to stay first, since removeFirst takes it out where a fine is mandatory; the
// proposed "1" exists in both forms of the list.
void TTarvoDPGerarRemessa::ConfiguraComboMulta()
{
    TnParamItem& p = Param(QStringLiteral("pMulta"));
    p.Itens = {QStringLiteral("Sem Multa=0"), QStringLiteral("Valor Fixo=1"), QStringLiteral("Percentual=2")};
    if (Opcoes().MultaObrigatoria) p.Itens.removeFirst();
    p.SetValue(QStringLiteral("1"));
}

void TTarvoDPGerarRemessa::ConfigurarParametroAceite() { LigarParam("pAceite", Opcoes().PedeAceite); }

void TTarvoDPGerarRemessa::ConfigurarParametroIdentificacaoOcorrencia()
{
    const TnOpcoesLeiaute& o = Opcoes();
    Escolhas(Param(QStringLiteral("pIdentificacaoOcorrencia")), o.Ocorrencias);
    LigarParam("pIdentificacaoOcorrencia", o.PedeOcorrencia);
}

void TTarvoDPGerarRemessa::ConfiguraComboJuro() { Escolhas(Param(QStringLiteral("pJuro")), Opcoes().Juros); }

// Decides about the our-number from the layout's default emission, which Escolhas has just put in
// the parameter. npqPowerParamParamChange applies the same rule to a later choice, so the two have
// to be kept in step.
void TTarvoDPGerarRemessa::ConfiguraComboEmissaoBoleto()
{
    const TnOpcoesLeiaute& o = Opcoes();
    Escolhas(Param(QStringLiteral("pEmissaoBoleto")), o.Emissoes);
    if (o.EmissoesComNossoNumero.contains(InteiroDe(o.Emissoes.Padrao))) {
        ConfigurarNossoNumero();
    } else {
        LigarParam("pNossoNumero", false);
        Param(QStringLiteral("pNossoNumero")).SetValue(QStringLiteral(" "));
    }
}

// Unlike the lists filled through Escolhas, a value already present is kept and the default fills
// just a blank one.
void TTarvoDPGerarRemessa::ConfigurarComboNegativacao()
{
    const TnOpcoesLeiaute& o = Opcoes();
    TnParamItem& p = Param(QStringLiteral("pFormaNegativacao"));
    p.Itens = o.Negativacoes.Itens;
    if (p.GetAsString().trimmed().isEmpty()) p.SetValue(o.Negativacoes.Padrao);
    LigarParam("pFormaNegativacao", o.PedeNegativacao);
}

// A layout with a fixed collection type gets "1" and a locked field; otherwise the field opens
// with the value it has.
void TTarvoDPGerarRemessa::ConfigurarTipoCobranca()
{
    const bool fixo = Opcoes().TipoCobrancaFixo;
    if (fixo) Param(QStringLiteral("pTipoCobranca")).SetValue(QStringLiteral("1"));
    Param(QStringLiteral("pTipoCobranca")).Enabled = !fixo;
}

// With emission 1 the layout's list for bank-issued slips is used if it has entries; in the other
// cases the general list is. When the list picked is empty the parameter is blanked with no
// choices to offer, and is still required unless the layout has no kind of title at all.
void TTarvoDPGerarRemessa::ConfigurarEspecieTitulo(int emissao)
{
    const TnOpcoesLeiaute& o = Opcoes();
    TnParamItem& p = Param(QStringLiteral("pEspecieTitulo"));
    p.Itens.clear();
    const TnItensParam& especies =
        emissao == 1 && !o.EspeciesBancoEmite.Itens.isEmpty() ? o.EspeciesBancoEmite : o.Especies;
    if (!especies.Itens.isEmpty()) {
        Escolhas(p, especies);
        LigarParam("pEspecieTitulo", true);
        return;
    }
    p.SetValue(QString());
    LigarParam("pEspecieTitulo", !o.SemEspecie);
}

// Protest and negative listing exclude each other: protest is open when the listing parameter is
// disabled or reads as 0, blank included. Otherwise it is forced to "3" and locked. Example:
// listing 2 gives protest "3", protest days off and blanked, and, if the layout asks for
// write-off, pBxaDevolucao on with "1" and its days required. With protest "1" or "2" the protest
// days are required and the write-off is off, holding "2".
void TTarvoDPGerarRemessa::ConfigurarProtesto()
{
    const TnParamItem& negativacao = Param(QStringLiteral("pFormaNegativacao"));
    TnParamItem& protesto = Param(QStringLiteral("pProtesto"));
    const bool permitido = !negativacao.Enabled || InteiroDe(negativacao.GetAsString()) == 0;
    protesto.Enabled = permitido;
    // Has to come before the value is read below, so that the days and the write-off are worked
    // out from the forced "3" and not from the earlier choice.
    if (!permitido) protesto.SetValue(QStringLiteral("3"));
    const QString valor = protesto.GetAsString().trimmed();
    QString padraoBaixa;
    if ((valor == u"1" || valor == u"2") && protesto.Enabled) {
        LigarParam("pProtestoDias", true);
        padraoBaixa = QStringLiteral("2");
    } else {
        LigarParam("pProtestoDias", false);
        Param(QStringLiteral("pProtestoDias")).SetValue(QStringLiteral(" "));
        padraoBaixa = QStringLiteral("1");
    }
    const bool baixa = valor == u"3" && Opcoes().PedeBaixaDevolucao;
    LigarParam("pBxaDevolucao", baixa);
    Param(QStringLiteral("pBxaDevolucao")).SetValue(padraoBaixa);
    LigarParam("pBxaDevolucaoDias", baixa && padraoBaixa == u"1");
    Param(QStringLiteral("pBxaDevolucaoDias")).SetValue(QString());
}

// The rules of the panel, run for the parameter that changed. It is also called directly by
// CarregarParametrosLeiaute, once per parameter, so a rule must give a consistent panel when run
// again with no real change.
void TTarvoDPGerarRemessa::npqPowerParamParamChange(TnParamItem& param)
{
    auto eh = [&param](const char* nome) { return param.Nome.compare(QString::fromLatin1(nome), Qt::CaseInsensitive) == 0; };
    const TnOpcoesLeiaute& o = Opcoes();
    const int emissao = InteiroDe(Param(QStringLiteral("pEmissaoBoleto")).GetAsString());

    if (eh("pEmissaoBoleto")) {
        if (o.EmissoesComNossoNumero.contains(emissao)) {
            ConfigurarNossoNumero();
        } else {
            LigarParam("pNossoNumero", false);
            Param(QStringLiteral("pNossoNumero")).SetValue(QStringLiteral(" "));
        }
    }
    if (eh("pProtesto")) ConfigurarProtesto();
    if (eh("pBxaDevolucao")) {
        const TnParamItem& baixa = Param(QStringLiteral("pBxaDevolucao"));
        LigarParam("pBxaDevolucaoDias", baixa.Enabled && baixa.GetAsString().trimmed() == u"1");
        Param(QStringLiteral("pBxaDevolucaoDias")).SetValue(QString());
    }
    if (eh("pLayout")) {
        // The lists and defaults of the new layout go in first, and its saved values are read near
        // the end of this method. In the other order the defaults set here would overwrite what
        // was loaded.
        ConfigurarCampoDestinoArquivo();
        ConfiguraComboMulta();
        ConfigurarParametroAceite();
        ConfiguraComboJuro();
        ConfigurarParametroIdentificacaoOcorrencia();
        ConfiguraComboEmissaoBoleto();
        // The layout's own proposal replaces the list default, so it has to follow
        // ConfiguraComboEmissaoBoleto, which sets that default.
        if (!o.EmissaoProposta.isEmpty()) Param(QStringLiteral("pEmissaoBoleto")).SetValue(o.EmissaoProposta);
        ConfigurarComboNegativacao();
        LigarParam("pCarteira", o.PedeCarteira);
        if (!o.PedeCarteira) Param(QStringLiteral("pCarteira")).SetValue(QString());
        ConfigurarComboPostagemTitulos();
        ConfigurarEspecieTitulo(emissao);
        LigarParam("pPrefixoNossoNumero", o.PedePrefixoNossoNumero);
        // The Sicredi our-number byte.
        Param(QStringLiteral("pByte")).Enabled = o.PedeByte;
    }
    {
        // Runs whichever parameter changed: the variation gets "0" when the layout asks for it and
        // it is blank, and is emptied when the layout doesn't.
        TnParamItem& variacao = Param(QStringLiteral("pVariacao"));
        LigarParam("pVariacao", o.PedeVariacao);
        if (variacao.Enabled && variacao.GetAsString().trimmed().isEmpty()) variacao.SetValue(QStringLiteral("0"));
        else if (!variacao.Enabled) variacao.SetValue(QString());
    }
    if (eh("pFormaNegativacao")) {
        const TnParamItem& negativacao = Param(QStringLiteral("pFormaNegativacao"));
        // The days are asked just for listing form 2; with another form they are cleared, so no
        // old count goes into the file's parameters. ConfigurarProtesto follows because the form
        // decides whether protest is allowed.
        const bool dias = negativacao.Enabled && o.PedeNegativacao &&
                          InteiroDe(negativacao.GetAsString()) == 2;
        LigarParam("pNegativacaoDias", dias);
        if (!dias) Param(QStringLiteral("pNegativacaoDias")).SetValue(QString());
        ConfigurarProtesto();
    }
    if (eh("pLayout") || eh("pMulta")) {
        // The day is asked when the layout uses it and the fine is not "0". Changing pMulta from
        // "1" to "0" therefore disables it and puts "0" back.
        const bool dias = o.PedeDiaCobrancaMulta && Param(QStringLiteral("pMulta")).GetAsString().trimmed() != u"0";
        LigarParam("pDiaCobrancaMulta", dias);
        if (!dias) Param(QStringLiteral("pDiaCobrancaMulta")).SetValue(QStringLiteral("0"));
    }
    if (eh("pLayout") && FDeveCarregarParamsLayout) CarregarParametrosLeiaute();
    // Comes after the load so that a saved collection type can't replace the "1" of a layout that
    // fixes it.
    if (eh("pLayout")) ConfigurarTipoCobranca();
}

// ---------------------------------------------------------------- memory

namespace {

// What a caller sets for one run (a silent run, the reference to its data)
// is not kept for the next opening.
bool GuardadoPorLeiaute(const QString& nome)
{
    return nome.compare(QStringLiteral("pCds"), Qt::CaseInsensitive) != 0 &&
           nome.compare(QStringLiteral("pRelatorioProcesso"), Qt::CaseInsensitive) != 0;
}

} // namespace

// Names both the section and the file, so the layouts don't share saved values: layout 12 uses
// section TTarvoDPGerarRemessa_L12 in a file of that name ending in .npr.
QString TTarvoDPGerarRemessa::SecaoParametrosLeiaute()
{
    return QStringLiteral("TTarvoDPGerarRemessa_L") + Param(QStringLiteral("pLayout")).GetAsString().trimmed();
}

QString TTarvoDPGerarRemessa::ArquivoParametrosLeiaute()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return QDir(pasta).filePath(SecaoParametrosLeiaute() + QStringLiteral(".npr"));
}

// Writes the panel under the current layout; with no layout chosen nothing is written. Dates are
// stored in ISO form because CarregarParametrosLeiaute parses them that way.
void TTarvoDPGerarRemessa::SalvarParametrosLeiaute()
{
    if (Param(QStringLiteral("pLayout")).GetAsString().trimmed().isEmpty()) return;
    QDir().mkpath(QFileInfo(ArquivoParametrosLeiaute()).absolutePath());
    QSettings arquivo(ArquivoParametrosLeiaute(), QSettings::IniFormat);
    arquivo.beginGroup(SecaoParametrosLeiaute());
    // Removing the empty key clears the current group, so parameters that no longer exist or are
    // no longer kept leave no old entry behind.
    arquivo.remove(QString());
    for (const auto& p : npqPowerParam.Params()) {
        if (!GuardadoPorLeiaute(p->Nome)) continue;
        arquivo.setValue(p->Nome, p->Tipo == TnTipoParam::Date ? p->GetAsDate().toString(Qt::ISODate) : p->GetAsString());
    }
    arquivo.endGroup();
    arquivo.sync();
}

// Loads the saved values of the current layout and then runs the panel rules. With no file, or one
// that can't be read, the rules still run over the values present, so the enabled states match the
// layout.
void TTarvoDPGerarRemessa::CarregarParametrosLeiaute()
{
    // Names are matched between semicolons, so excluding pBxaDevolucao doesn't exclude
    // pBxaDevolucaoDias. A semicolon is added in front but not behind: the list has to end with
    // one, or its last name is not recognised.
    const QString exclusao = u';' + ExclusaoParametrosLeiaute().toUpper();
    auto excluido = [&exclusao](const QString& nome) { return exclusao.contains(u';' + nome.toUpper() + u';'); };
    if (QFile::exists(ArquivoParametrosLeiaute())) {
        QSettings arquivo(ArquivoParametrosLeiaute(), QSettings::IniFormat);
        if (arquivo.status() == QSettings::NoError) {
            arquivo.beginGroup(SecaoParametrosLeiaute());
            // The values first, without events: the rules then run for
            // each one in panel order.
            const auto evento = npqPowerParam.OnParamChange;
            // With the handler in place, a value loaded early could trigger a rule that resets a
            // parameter not yet loaded, or reads one that still belongs to the previous layout.
            npqPowerParam.OnParamChange = nullptr;
            for (const auto& p : npqPowerParam.Params()) {
                if (excluido(p->Nome) || !arquivo.contains(p->Nome)) continue;
                if (!GuardadoPorLeiaute(p->Nome)) continue;
                const QString v = arquivo.value(p->Nome).toString();
                if (p->Tipo == TnTipoParam::Date) p->SetValue(QDate::fromString(v, Qt::ISODate));
                else p->SetValue(v);
            }
            npqPowerParam.OnParamChange = evento;
        }
    }
    // pLayout has to be in the exclusion list: once FDeveCarregarParamsLayout is set, its rule
    // calls this method, which would then call itself without end.
    for (const auto& p : npqPowerParam.Params())
        if (!excluido(p->Nome)) npqPowerParamParamChange(*p);
}

// The values are saved before the run, so they are kept even if the run then refuses them or
// fails. If the base step raises, nothing is saved.
void TTarvoDPGerarRemessa::AntesExecutareAbrirTransacao()
{
    TnDMPowerParam::AntesExecutareAbrirTransacao();
    SalvarParametrosLeiaute();
}

// ---------------------------------------------------------------- panel

void TTarvoDPGerarRemessa::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    // The office of the user's selection is proposed; one already given stays.
    TnParamItem& escrit = Param(QStringLiteral("pCodigoEscrit"));
    if (escrit.GetAsString().trimmed().isEmpty())
        if (const TnParamSelecao* s = nDMConexao().Selecao().FindParam(nCampoEscritorio); s && !s->IsNull())
            escrit.SetValue(QString::number(s->AsInteger()));
    // The file is chosen in a save dialog.
    Param(QStringLiteral("pCaminhoArquivo")).OnBotao = [this] {
        TnParamItem& p = Param(QStringLiteral("pCaminhoArquivo"));
        QString arquivo = p.GetAsString();
        if (EscolherArquivoGravar(QStringLiteral("Arquivo de remessa"),
                                  QStringLiteral("Arquivo de remessa (*.rem *.crm *.txt);;Todos os arquivos (*)"), arquivo))
            p.SetValue(arquivo);
    };
    Param(QStringLiteral("pIdentificacaoOcorrencia")).SetValue(QStringLiteral("01"));
    ConfigurarComboPostagemTitulos();
    ConfigurarCampoDestinoArquivo();
    ConfiguraComboMulta();
    ConfigurarParametroAceite();
    ConfigurarParametroIdentificacaoOcorrencia();
    ConfiguraComboJuro();
    LigarParam("pTipo", EhCefSigcb());
    CarregarParametrosLeiaute();
    // Set last: the load just above is the one for the layout the panel opens with, and from here
    // on a change of pLayout loads the values of the new layout itself.
    FDeveCarregarParamsLayout = true;
}

void TTarvoDPGerarRemessa::npqPowerParamParamExit(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pContaCaixa"), Qt::CaseInsensitive) != 0) return;
    ConfigurarComboPostagemTitulos();
    LigarParam("pTipo", EhCefSigcb());
}

// Reads the next number again on entering the field when the bank issues the slip (emission "1"),
// since receivables may have been added after it was first proposed. A number typed earlier is
// replaced.
void TTarvoDPGerarRemessa::npqPowerParamParamEnter(TnParamItem& param)
{
    if (param.Nome.compare(QStringLiteral("pNossoNumero"), Qt::CaseInsensitive) != 0) return;
    if (Param(QStringLiteral("pEmissaoBoleto")).GetAsString().trimmed() == u"1") ConfigurarNossoNumero();
}

void TTarvoDPGerarRemessa::ValidarDado()
{
    // The postage has a text of its own: it is checked before the generic
    // check of required parameters would name it.
    const TnParamItem& postagem = Param(QStringLiteral("pPostagemTitulo"));
    if (postagem.Enabled && postagem.GetAsString().trimmed().isEmpty())
        throw EnParam(postagem.Nome, MsgPostagem());
    TnDMPowerParam::ValidarDado();
}

// ---------------------------------------------------------------- run

TnDMClientDataSet* TTarvoDPGerarRemessa::DataSetOrigem() const
{
    return m_origem ? m_origem->DMRemessa() : nullptr;
}

// pCds is cleared first because it points into the source's data. The manager goes before the
// destination and the source, as it was given plain pointers to both.
void TTarvoDPGerarRemessa::Liberar()
{
    Param(QStringLiteral("pCds")).SetValue(QVariant());
    m_gerente.reset();
    m_destino.reset();
    m_origem.reset();
}

// Some refusals raise and others write an error message and return; in both cases nothing has been
// generated. The checks come before Liberar, so a refused run leaves the result of an earlier
// silent run in place.
void TTarvoDPGerarRemessa::Executar()
{
    TnDMPowerParam::Executar();
    auto texto = [this](const char* nome) { return Param(QString::fromLatin1(nome)).GetAsString().trimmed(); };

    const TnParamItem& variacao = Param(QStringLiteral("pVariacao"));
    if (variacao.Enabled && variacao.GetAsString().size() > 3)
        throw EnException(QStringLiteral("A variação da carteira deve ter no máximo três dígitos"));
    const TnParamItem& negDias = Param(QStringLiteral("pNegativacaoDias"));
    if (negDias.Enabled && InteiroDe(negDias.GetAsString()) > 99)
        throw EnException(QStringLiteral("O valor de \"Número de dias para negativação automática\" deve ser menor que 100"));

    // Clears the correspondent bank of a previous run; it is filled in again further down if the
    // layout has one.
    Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QStringLiteral("0"));
    FLayout = InteiroDe(texto("pLayout"));

    const TnOpcoesLeiaute& opcoes = TarvoLeiautesRemessa::Opcoes(FLayout);
    if (opcoes.BaixaDe5a120Dias && texto("pProtesto") == u"3" && texto("pBxaDevolucao") == u"1") {
        // The limits are included: 5 and 120 pass, 4 and 121 are refused. Blank days read as 0 and
        // are refused too.
        const int dias = InteiroDe(texto("pBxaDevolucaoDias"));
        if (dias < 5 || dias > 120) {
            Msg(ntMsgErro, QStringLiteral("A quantidade de dias para Baixa/Devolução do titulo deve estar entre o "
                                          "intervalo de 5 a 120."));
            return;
        }
    }
    if (EhCefSigcb() && !VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240 SIGCB\". O mesmo deve possuir o formato \"000000\""));
    if (opcoes.CedenteCefCnab240 && VerificarCodigoCedenteSigcb())
        throw EnException(QStringLiteral("O código do cedente da conta caixa informada não é compatível com o layout "
                                         "\"CEF Padrão CNAB 240\". O mesmo deve possuir o formato \"000.00000000.0\""));
    // The refusals of the layout: a level-0 stop, or a raise for BANCOOB 400.
    const QString recusa =
        TarvoLeiautesRemessa::RecusaRemessa(FLayout, texto("pProtesto"), texto("pEmissaoBoleto"), texto("pJuro"), texto("pMulta"));
    if (!recusa.isEmpty()) {
        Msg(ntMsgErro, recusa);
        return;
    }

    // A new run replaces what an earlier silent run kept.
    Liberar();
    // In a silent run ("R") the caller reads the rows through pCds after this method returns, so
    // the objects are kept until the next run or a call of Liberar.
    const bool silencioso = texto("pRelatorioProcesso").compare(QStringLiteral("R"), Qt::CaseInsensitive) == 0;
    // Frees the run's objects on leaving the method, by return or by exception, unless the run is
    // silent.
    struct Liberacao {
        TTarvoDPGerarRemessa* dp;
        bool manter;
        ~Liberacao()
        {
            if (!manter) dp->Liberar();
        }
    } liberacao{this, silencioso};

    m_gerente = std::make_unique<TnGerenteRemessa>();
    m_origem = std::make_unique<TnOrigemRemessa>();
    m_origem->SIGCB = false;
    m_origem->MsgExibir = true;
    m_origem->MsgLista = &MsgTree();

    const qint64 conta = texto("pContaCaixa").toLongLong();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOBANCO from CAIXACONTA where CODIGOCAIXACONTA = ?"),
                                        {conta});
    // Account text that is not a number becomes 0, and an account that isn't found is reported
    // with the same message as one without a bank.
    if (!q.next() || q.value(0).isNull()) throw EnException(TarvoSCaixaContaBanco());
    const int banco = q.value(0).toInt();
    q.finish();

    m_destino = TarvoLeiautesRemessa::CriarDestinoRemessa(FLayout, banco);
    TarvoValoresLeiautes400::EntregarRemessa(*m_destino, FLayout, texto);
    if (opcoes.BancoCorrespondente != 0)
        Param(QStringLiteral("pCodigoBancoCorrespondente")).SetValue(QString::number(opcoes.BancoCorrespondente));
    if (opcoes.Sigcb) {
        m_destino->SIGCB = true;
        m_origem->SIGCB = true;
    }

    // The final file name is written back to the parameter before the parameters are copied below,
    // so the manager and the closing message use the same path.
    Param(QStringLiteral("pCaminhoArquivo"))
        .SetValue(TarvoNomeArquivoRemessa::NomeArquivo(FLayout, static_cast<int>(conta), texto("pCaminhoPastaDestino"),
                                                       Param(QStringLiteral("pCaminhoArquivo")).GetAsString(), Date()));

    // "Cliente Emite": the our-number of the receivable of the series and
    // initial invoice number given.
    if (texto("pEmissaoBoleto") == u"2") {
        // Series and number are joined without a separator: series "A" and initial number "100"
        // look up document "A100". With no our-number found the parameter becomes "0".
        const QVariant nosso = TnDMSQLDataSet::Instance().PegarValorCampo(
            QStringLiteral("CONTARECEBER"), QStringLiteral("NOSSONUMERO"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXACONTA = ? and NUMERODCTOCR = ?"),
                       {texto("pCodigoEscrit").toLongLong(), conta,
                        Param(QStringLiteral("pSerieNS")).GetAsString() + Param(QStringLiteral("pNotaInicial")).GetAsString()}));
        Param(QStringLiteral("pNossoNumero")).SetValue(nosso.isNull() ? QStringLiteral("0") : nosso.toString());
    }

    // The manager gets a copy, so a parameter changed after this point doesn't reach it; the
    // adjustments above have to stay before it. pCds is left out, being a result of the run and
    // not an input.
    QVariantMap parametros;
    for (const auto& p : npqPowerParam.Params()) parametros.insert(p->Nome, p->Value());
    parametros.remove(QStringLiteral("pCds"));
    m_gerente->SetParametros(parametros);
    m_gerente->SetOrigem(m_origem.get());
    m_gerente->SetDestino(m_destino.get());
    m_gerente->Executar();
    TnDMClientDataSet* dados = m_origem->DMRemessa();
    Param(QStringLiteral("pCds")).SetValue(QVariant::fromValue(dados));

    // The rows sent: in the data set, or, for a layout that reads them once,
    // in the data module's listing.
    auto* remessa = dynamic_cast<TTarvoDMRemessa*>(dados);
    // The two places are added because a layout fills one or the other: 250 listed rows with an
    // empty data set still count as 250. No data set counts as 0.
    const qint64 linhas =
        dados ? dados->nClientDataSet->RecordCount() + (remessa ? remessa->Listagem().Quantidade() : 0) : 0;
    if (linhas == 0 || silencioso) return;
    for (const TnMensagemRemessa& m : m_destino->GetMensagens()) Msg(ntMsgInformacao, m.Texto);
    Msg(ntMsgConfirmacao, QStringLiteral("Concluído!"));
    Msg(ntMsgInformacao, Param(QStringLiteral("pCaminhoArquivo")).GetAsString());
    // The answer is the index of the button, so 0 is "Sim". The report has to be shown before this
    // method returns, because the guard then frees the data set it reads.
    if (nMessageDlg(TarvoSRemessaImpRelatorio(), mtWarning, {QStringLiteral("Sim"), QStringLiteral("Não")}) == 0)
        ExibirRelatorio();
}

// Copies the parameters of the run to the report module and lends it the data set of the source.
// The module is destroyed here on every path, before Executar frees that data.
void TTarvoDPGerarRemessa::ExibirRelatorio()
{
    // The listing of the remittance is a report module of its own, created
    // by name; without it nothing more happens.
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoRRRemessa"));
    auto* rel = dynamic_cast<TnDMPowerParam*>(dm);
    if (!rel) {
        if (dm) DestruirDMDefinitivo(dm);
        return;
    }
    for (const char* nome : {"pCodigoEscrit", "pContaCaixa", "pData", "pSerieNS", "pNotaInicial", "pNotaFinal",
                             "pNumeroDctoInicial", "pNumeroDctoFinal", "pMensagem", "pCaminhoArquivo", "pLayout",
                             "pCarteira", "pTipoCobranca", "pPostagemTitulo", "pEmissaoBoleto", "pNossoNumero", "pJuro",
                             "pMulta", "pProtesto", "pProtestoDias", "pIdentificacaoOcorrencia"})
        if (TnParamItem* p = rel->npqPowerParam.FindParam(QString::fromLatin1(nome))) {
            // A choice shows its name on the listing ("Sicredi - Padrão 400",
            // "Postar o título"), not its code.
            const TnParamItem& origem = Param(QString::fromLatin1(nome));
            QVariant valor = origem.Value();
            const QString codigo = origem.GetAsString().trimmed();
            // For a list parameter the caption replaces the code: pMulta "1" matches "Valor
            // Fixo=1" and shows "Valor Fixo". A blank or unmatched code is passed on as it is.
            if (origem.Tipo == TnTipoParam::List)
                for (const TnOpcaoLista& o : OpcoesLista(origem.Itens))
                    if (!codigo.isEmpty() && o.Valor.trimmed() == codigo) valor = o.Caption;
            p->SetValue(valor);
        }
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pAceite"))) p->SetValue(QStringLiteral("0"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pRelatorioProcesso"))) p->SetValue(QStringLiteral("P"));
    if (TnParamItem* p = rel->npqPowerParam.FindParam(QStringLiteral("pClientDataSet")))
        p->SetValue(QVariant::fromValue(DataSetOrigem()));
    // The report shows what its run gives: it runs at each showing.
    try {
        // Over the main form, modal, where there is a screen; else the run
        // alone writes the listing.
        if (!nMostrarProcessoModal(*rel, 800, 600)) rel->ExecutarProcesso();
        FNaoEhPrimeiraVez = true;
    } catch (...) {
        // The report module is destroyed before the error goes on to the caller, as nothing else
        // here holds it.
        DestruirDMDefinitivo(rel);
        throw;
    }
    DestruirDMDefinitivo(rel);
}
