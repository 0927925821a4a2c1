/*
 * Builds a client's billing preview: the fixed services valid in a period and the variable
 * services not yet invoiced, converted to one currency and summed. Executar queries the rows into
 * m_servicos, which stays as the source, and copies them converted into m_impressao, the dataset
 * meant for the grid. Groups are closed by deleting rows from that copy and opened by converting
 * the source rows again, while m_total keeps counting closed groups. Opening a single service
 * shows its registration and then corrects its row and the total by the difference. The group and
 * service methods act on the current row of m_impressao, so they need an earlier Executar.
 */
#include "TarvoDPPreviaCliente_U.h"
#include "billing/TarvoDatasLinha_U.h"
#include "TarvoDPGerarFixoVariavel_U.h"
#include "TarvoDPGerarNotaFiscal_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "registration/nDireitoUsuario.h"
#include "registration/nDMClientDataSet.h"
#include "campos/COTACAO.h"
#include "campos/MOEDA.h"
#include "campos/SERVICOESCRIT.h"
#include "campos/SERVICOFIXO.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QScopeGuard>
#include <QSet>


N_REGISTRAR_CLASSE(TTarvoDPPreviaCliente);

namespace {
const QString kServicoVariavelPrevia = QStringLiteral("TTarvoDMServicoVariavel");
const QString kServicoFixo = QStringLiteral("TTarvoDMServicoFixo");
const QString kSufixo = QStringLiteral("_PreviaCliente");

using tarvo_datas::dataDe;

QDate dataOuHoje(const QDate& d) { return d.isValid() ? d : Date(); }

// A single office code in the parameter's text, else 0.
int codigoUnicoPrevia(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

void TTarvoDPPreviaCliente::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_impressao = std::make_unique<TnClientDataSet>();
    m_impressao->Name = QStringLiteral("cdsImpressao");
    // The rows are a display copy that is never saved, and closing and opening groups deletes and
    // appends them repeatedly, so no log of changes is kept.
    m_impressao->LogChanges = false;
    TnClientDataSet& d = *m_impressao;
    // Returns the field so that a call can go on to hide it or set its format. For decimals the
    // size is the number of decimal places and the last argument the total digits.
    auto campo = [&](const char* nome, TnFieldType tipo, int tamanho, const char* rotulo, int precisao = 0) {
        TnField* f = d.AddField(QString::fromLatin1(nome), tipo, tamanho, precisao);
        f->DisplayLabel = QString::fromUtf8(rotulo);
        f->ReadOnly = true;
        return f;
    };
    campo("Controle", TnFieldType::String, 1, " ");
    campo("Origem", TnFieldType::String, 1, "")->Visible = false;
    campo("CodigoServicoEscrit", TnFieldType::Integer, 0, "Serviço");
    campo("DescrServicoEscrit", TnFieldType::String, 50, "Descrição");
    campo("OrigemDescr", TnFieldType::String, 10, "Origem");
    campo("CodigoEscrit", TnFieldType::Integer, 0, "Escritório");
    campo("Qtd", TnFieldType::Decimal, 2, "Quantidade", 18);
    campo("ValorUnit", TnFieldType::Decimal, 6, "Valor Unitário", 18)->DisplayFormat = QStringLiteral("#,##0.00");
    campo("ValorTotal", TnFieldType::Decimal, 6, "Valor Total", 18)->DisplayFormat = QStringLiteral("#,##0.00");
    // Sequence and date are hidden because they serve only as key parts, with which AbrirServico
    // finds the registered service again.
    campo("SeqServ", TnFieldType::Integer, 0, "")->Visible = false;
    campo("DataServ", TnFieldType::DateTime, 0, "")->Visible = false;
    // The quotation factor the row was converted with.
    campo("Fator", TnFieldType::Decimal, 6, "", 18)->Visible = false;
    d.CreateDataSet();
    // The origin column can be chosen only in a list that is not separated. Any value other than
    // "0" disables the choice and resets it to "0", since the group headings then show the origin.
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pSepararServicos"), Qt::CaseInsensitive) != 0) return;
        const bool naoSeparar = p.GetAsString().trimmed() == u"0";
        npqPowerParam.EdEnabledField(QStringLiteral("pMostarOrigem"), naoSeparar);
        npqPowerParam.EdRequiredField(QStringLiteral("pMostarOrigem"), naoSeparar);
        if (!naoSeparar) Param(QStringLiteral("pMostarOrigem")).SetAsString(QStringLiteral("0"));
    };
}

void TTarvoDPPreviaCliente::DataModuleDestroy()
{
    // Must come before the reset and the base class: limpar still uses m_impressao and releases
    // the query dataset through the shared SQL module.
    limpar();
    m_impressao.reset();
    TnDMPowerParam::DataModuleDestroy();
}

TnClientDataSet* TTarvoDPPreviaCliente::FindDataSet(const QString& nome)
{
    if (nome.compare(QStringLiteral("cdsImpressao"), Qt::CaseInsensitive) == 0) return m_impressao.get();
    // Null until the first Executar and after limpar, so a caller must be ready for no dataset.
    if (nome.compare(QStringLiteral("cdsServicos"), Qt::CaseInsensitive) == 0) return m_servicos;
    return nullptr;
}

void TTarvoDPPreviaCliente::limpar()
{
    // The SQL module that created the dataset also destroys it; the pointer is then cleared so
    // that a second call does not destroy it again.
    if (m_servicos) nDMSQLDataSet().DestruirSQL(m_servicos);
    m_servicos = nullptr;
    if (!m_impressao) return;
    // Emptied, still open under the grid.
    if (m_impressao->Active()) m_impressao->Close();
    m_impressao->CreateDataSet();
}

// Gives the factor that turns an amount in the given currency into the preview's currency.
// Currency 0 needs no conversion and returns 1 without touching dataCotacao. A missing quotation
// also returns 1, but with encontrada false, so the caller must look at the flag to tell the two
// apart.
Decimal TTarvoDPPreviaCliente::FatorCotacao(int moeda, const QDate& dataBase, bool* encontrada, QDate* dataCotacao)
{
    if (encontrada) *encontrada = true;
    if (moeda == 0) return Decimal(1);
    const int tipo = VarToIntDef(PegarValorCampo(campos::MOEDA::Tabela, campos::MOEDA::TIPOCOTACAO,
                                                 TnCondicao(QStringLiteral("CODIGOMOEDA = ?"), {moeda})),
                                 0);
    // Kind 2 the first of the month, 7 the first of January, any other the
    // base date itself.
    const QDate data = TTarvoDPGerarFixoVariavel::DataCotacao(tipo, dataBase);
    // Set before the lookup, so that the caller can name the date when no quotation exists. For a
    // base date of 17/05/2024, kind 2 looks for 01/05/2024 and kind 7 for 01/01/2024.
    if (dataCotacao) *dataCotacao = data;
    const QVariant v = PegarValorCampo(campos::COTACAO::Tabela, campos::COTACAO::VALORCOTACAO,
                                       TnCondicao(QStringLiteral("CODIGOMOEDA = ? and DATACOTACAO = ?"), {moeda, data}));
    if (v.isNull() || !v.isValid()) {
        if (encontrada) *encontrada = false;
        return Decimal(1);
    }
    return Decimal::fromVariant(v, 6, QStringLiteral("VALORCOTACAO"));
}

// Needs m_inicial and m_final already set. A user with the right skips the check; otherwise the
// first office that fails ends the run with an exception.
void TTarvoDPPreviaCliente::verificarLimites()
{
    if (PegarDireito(QStringLiteral("dirLctoFatur")) == nDireitoConcedido) return;
    // Every office asked for must allow the period.
    const QString escritorios = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    const TnCondicao filtro = FilterInterval(QStringLiteral("CODIGOESCRIT"), escritorios);
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOESCRIT, DATAINICIALFATUSU, DATAFINALFATUSU from ESCRITORIO")
            + (filtro.IsEmpty() ? QString() : QStringLiteral(" where ") + filtro.Sql) + QStringLiteral(" order by 1"),
        filtro.Valores);
    bool algum = false;
    while (q.next()) {
        algum = true;
        const QDate ini = dataDe(q.value(1));
        const QDate fim = dataDe(q.value(2));
        if (!ini.isValid()) throw EnException(TTarvoDPGerarNotaFiscal::SMsgPeriodoFatUsuNaoEspecificado());
        // A missing final limit leaves the period open at the end, while a missing initial limit
        // has already been refused. With limits 01/05 to 31/05, a period of 28/04 to 10/05 fails
        // on its start.
        if (ini > m_inicial || (fim.isValid() && m_final > fim))
            throw EnException(TTarvoDPGerarNotaFiscal::SMsgDataForaLimiteUsuario().arg(FormatarData(ini), FormatarData(fim)));
    }
    // When no office matches there is no limit to check against, and that is refused like an
    // office without limits.
    if (!algum) throw EnException(TTarvoDPGerarNotaFiscal::SMsgPeriodoFatUsuNaoEspecificado());
}

void TTarvoDPPreviaCliente::mostrarTotal()
{
    m_cabecalho.TotalGeral = FormatarValor(m_total, QStringLiteral("#,##0.00"));
    if (OnCabecalhoMudou) OnCabecalhoMudou();
}

void TTarvoDPPreviaCliente::preencherCabecalho()
{
    QSqlQuery q;
    // A single office takes the collector account and due day from the client's contract with that
    // office.
    if (m_codigoEscrit != 0) {
        q = nDMConexao().Executar(
            QStringLiteral("select c.RazaoSocialCliente, sc.CodigoCaixaConta, cc.DescrCaixaConta, sc.DiaVcto from Cliente c "
                           "join ServicoContrato sc on c.CodigoCliente = sc.CodigoCliente and sc.CodigoEscrit = ? "
                           "join CaixaConta cc on sc.CodigoCaixaConta = cc.CodigoCaixaConta where c.CodigoCliente = ?"),
            {m_codigoEscrit, m_cliente});
    } else {
        // Several offices: the client's own financial data.
        q = nDMConexao().Executar(
            QStringLiteral("select c.RazaoSocialCliente, pf.CodigoCaixaConta, cc.DescrCaixaConta, pf.DiaVcto from Cliente c "
                           "join PessoaFinCliente pf on pf.CodigoPessoaFin = c.CodigoCliente "
                           "join CaixaConta cc on pf.CodigoCaixaConta = cc.CodigoCaixaConta where c.CodigoCliente = ?"),
            {m_cliente});
    }
    // This also empties TotalGeral, so mostrarTotal has to run after this method. When the joins
    // find no row the header stays blank and no error is raised; when they find several, only the
    // first is used.
    m_cabecalho = TnCabecalho();
    if (q.next()) {
        m_cabecalho.Cliente = QStringLiteral("%1 %2").arg(m_cliente).arg(q.value(0).toString().trimmed());
        m_cabecalho.Cobrador = QStringLiteral("%1 %2").arg(q.value(1).toString(), q.value(2).toString().trimmed());
        // The due day is padded to two digits, so 5 is shown as "05"; a null day gives an empty
        // text.
        m_cabecalho.DiasVencimento =
            q.value(3).isNull() ? QString() : QStringLiteral("%1").arg(q.value(3).toInt(), 2, 10, QChar(u'0'));
    }
}

// Sets the columns and the order for this run and leaves the dataset open and empty. It must run
// before the first row is appended.
void TTarvoDPPreviaCliente::prepararImpressao()
{
    TnClientDataSet& d = *m_impressao;
    if (d.Active()) d.Close();
    d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->Visible = m_separar;
    d.FieldByName(campos::TarvoDPPreviaCliente::OrigemDescr)->Visible = Param(QStringLiteral("pMostarOrigem")).GetAsString().trimmed() == u"1";
    d.FieldByName(campos::TarvoDPPreviaCliente::CodigoEscrit)->Visible =
        Param(QStringLiteral("pMostrarEscritorio")).GetAsString().trimmed() == u"1";
    // With separation the index keeps each origin together, F before V. Heading rows have no
    // service code, and FecharGrupo relies on the rows of a group standing directly after their
    // heading.
    d.SetIndexFieldNames(m_separar ? QStringLiteral("Origem;CodigoServicoEscrit") : QStringLiteral("CodigoServicoEscrit"));
    d.CreateDataSet();
}

// 1 for a service that adds, -1 for one that subtracts (negative type), 0
// with `nulo` set when the service has no type.
Decimal TTarvoDPPreviaCliente::sinalTipo(int servico, bool* nulo)
{
    // Each service's type is read once and then kept in m_tipos. Executar empties this cache and
    // AbrirServico drops the entry of the service it showed, so later changes are read again.
    auto it = m_tipos.find(servico);
    if (it == m_tipos.end())
        it = m_tipos.insert(servico, PegarValorCampo(campos::SERVICOESCRIT::Tabela, campos::SERVICOESCRIT::TIPOSERVICO,
                                                     TnCondicao(QStringLiteral("CODIGOSERVICOESCRIT = ?"), {servico})));
    *nulo = it->isNull() || !it->isValid();
    if (*nulo) return Decimal(0);
    // Type 0 counts as adding. A service of type -1 with a total of 50.00 lowers the grand total
    // by 50.00, though its row still shows 50.00.
    return it->toInt() < 0 ? Decimal(-1) : Decimal(1);
}

// Converts the current row of s, appends it to m_impressao and adds it to m_total. A caller that
// brings back rows already counted must restore the total itself, as AbrirGrupo does.
void TTarvoDPPreviaCliente::acrescentarLinha(TnClientDataSet& s)
{
    TnClientDataSet& d = *m_impressao;
    const int moeda = VarToIntDef(s.FieldByName(campos::TarvoDPPreviaCliente::CodigoMoeda)->Value(), 0);
    bool encontrada = true;
    QDate dataCotacao;
    const Decimal fator = FatorCotacao(moeda, m_base, &encontrada, &dataCotacao);
    // The row is still shown, unconverted with factor 1, and an error message names the currency
    // and the date. The same text is added only once, however many rows share the currency.
    if (!encontrada) {
        const QString linha = MsgSemCotacao().arg(moeda).arg(FormatarData(dataCotacao));
        if (!MsgTree().Textos(ntMsgErro).contains(linha)) Msg(ntMsgErro, linha);
    }
    const QString origem = s.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString().trimmed();
    const auto valor = [&](const char* campo) {
        return Decimal::fromVariant(s.FieldByName(QString::fromLatin1(campo))->Value(), 6, QString::fromLatin1(campo));
    };
    const int servico = s.FieldByName(campos::TarvoDPPreviaCliente::CodigoServicoEscrit)->AsInteger();
    // A fee of 100.00 with factor 5.123456 gives 512.345600. Variable services come from the query
    // with currency 0, so their factor is 1.
    const Decimal total = (valor("ValorTotal") * fator).round(6);
    d.Append();
    d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->SetValue(origem);
    d.FieldByName(campos::TarvoDPPreviaCliente::CodigoServicoEscrit)->SetValue(servico);
    d.FieldByName(campos::TarvoDPPreviaCliente::DescrServicoEscrit)->SetValue(s.FieldByName(campos::TarvoDPPreviaCliente::DescrServicoEscrit)->AsString());
    d.FieldByName(campos::TarvoDPPreviaCliente::OrigemDescr)->SetValue(origem == u"F" ? QStringLiteral("Fixo") : QStringLiteral("Variável"));
    d.FieldByName(campos::TarvoDPPreviaCliente::CodigoEscrit)->SetValue(s.FieldByName(campos::TarvoDPPreviaCliente::CodigoEscrit)->AsInteger());
    d.FieldByName(campos::TarvoDPPreviaCliente::Qtd)->SetAsDecimal(valor("Qtd"));
    d.FieldByName(campos::TarvoDPPreviaCliente::ValorUnit)->SetAsDecimal((valor("ValorUnit") * fator).round(6));
    d.FieldByName(campos::TarvoDPPreviaCliente::ValorTotal)->SetAsDecimal(total);
    d.FieldByName(campos::TarvoDPPreviaCliente::DataServ)->SetValue(QDateTime(dataDe(s.FieldByName(campos::TarvoDPPreviaCliente::DataServ)->Value()), QTime(0, 0)));
    d.FieldByName(campos::TarvoDPPreviaCliente::SeqServ)->SetValue(s.FieldByName(campos::TarvoDPPreviaCliente::SeqServ)->AsInteger());
    // Kept with the row so that AbrirServico can convert an edited fee with the same factor
    // without looking up the quotation again.
    d.FieldByName(campos::TarvoDPPreviaCliente::Fator)->SetAsDecimal(fator);
    d.Post();
    bool nulo = false;
    const Decimal sinal = sinalTipo(servico, &nulo);
    // A service without a type appears in the list but does not enter the total.
    if (!nulo) m_total += sinal * total;
}

// Old rows, cached types and the total are cleared before any check, so a refused period does not
// leave the previous preview on screen. The dates must be read before verificarLimites, and the
// header filled before the final mostrarTotal.
void TTarvoDPPreviaCliente::Executar()
{
    TnDMPowerParam::Executar();
    limpar();
    m_tipos.clear();
    m_total = Decimal(0);
    mostrarTotal();
    m_separar = Param(QStringLiteral("pSepararServicos")).GetAsString().trimmed() == u"1";
    // Text that is not a number becomes -1, which is then used as the client code in the queries.
    m_cliente = VarToIntDef(Param(QStringLiteral("pCodigoCliente")).GetAsString().trimmed(), -1);
    const QString escritorios = Param(QStringLiteral("pCodigoEscrit")).GetAsString().trimmed();
    // "3" gives office 3, while a list such as "1,2" is no single number and gives 0, which makes
    // preencherCabecalho use the client's own financial data.
    m_codigoEscrit = codigoUnicoPrevia(escritorios);
    m_inicial = dataOuHoje(Param(QStringLiteral("pDataInicial")).GetAsDate());
    m_final = dataOuHoje(Param(QStringLiteral("pDataFinal")).GetAsDate());
    m_base = dataOuHoje(Param(QStringLiteral("pDataBase")).GetAsDate());

    verificarLimites();

    // Each half of the union has its own filter because the table alias differs. The text is
    // appended straight after a finished where clause, so it has to bring its own connective.
    const TnCondicao filtroFixo = FilterInterval(QStringLiteral("sf.CodigoEscrit"), escritorios, true);
    const TnCondicao filtroVar = FilterInterval(QStringLiteral("sv.CodigoEscrit"), escritorios, true);
    // A fixed service counts when its validity overlaps the period: for 01/05 to 31/05, one valid
    // from 10/04 to 05/05 is included, as is one without an end. It gets quantity 1, sequence 0
    // and its start of validity as date. A variable service must be dated inside the period and
    // have neither invoice series nor number. Ordering by origin first is what lets the loop below
    // detect each new group.
    const QString sql =
        QStringLiteral("select cast('F' as VarChar(1)) Origem, sf.CodigoServicoEscrit, se.DescrServicoEscrit, sf.CodigoEscrit, "
                       "cast(1 as Numeric(14, 2)) Qtd, sf.CodigoMoeda, sf.ValorServicoFixo ValorUnit, sf.ValorServicoFixo ValorTotal, "
                       "sf.CompetInicialValid DataServ, cast(0 as SmallInt) SeqServ from ServicoFixo sf "
                       "join ServicoEscrit se on sf.CodigoServicoEscrit = se.CodigoServicoEscrit "
                       "where sf.CodigoCliente = ? and sf.CompetInicialValid <= ? "
                       "and (sf.CompetFinalValid >= ? or sf.CompetFinalValid is null) ")
        + filtroFixo.Sql
        + QStringLiteral(" union select cast('V' as VarChar(1)) Origem, sv.CodigoServicoEscrit, se.DescrServicoEscrit, sv.CodigoEscrit, "
                         "sv.QtdadeServVar Qtd, cast(0 as SmallInt) CodigoMoeda, sv.ValorUnitServVar ValorUnit, "
                         "sv.ValorTotalServVar ValorTotal, sv.DataServVar DataServ, sv.SeqServVar SeqServ from ServicoVariavel sv "
                         "join ServicoEscrit se on sv.CodigoServicoEscrit = se.CodigoServicoEscrit "
                         "where sv.DataServVar between ? and ? and sv.CodigoCliente = ? and sv.SerieNS is null "
                         "and sv.NumeroNS is null ")
        + filtroVar.Sql + (m_separar ? QStringLiteral(" order by 1, 2") : QStringLiteral(" order by 2"));
    // The values follow the question marks by position. The fixed half compares the start of
    // validity with the final date first, so m_final stands before m_inicial here, while the
    // between of the variable half takes them in natural order.
    QVariantList valores{m_cliente, m_final, m_inicial};
    valores << filtroFixo.Valores << m_inicial << m_final << m_cliente << filtroVar.Valores;
    m_servicos = nDMSQLDataSet().ExecutarSQL(sql, valores);
    m_servicos->Name = QStringLiteral("cdsServicos");

    // With nothing to show the dataset is left open and empty, and the total stays at the zero
    // shown above.
    if (m_servicos->IsEmpty()) {
        m_impressao->Close();
        m_impressao->CreateDataSet();
        return;
    }
    try {
        preencherCabecalho();
        prepararImpressao();
        TnClientDataSet& d = *m_impressao;
        d.DisableControls();
        // Controls are enabled again on leaving the block, by an exception too, and then before
        // the catch below runs.
        auto reativar = qScopeGuard([&d] { d.EnableControls(); });
        QString origemAnterior;
        for (m_servicos->First(); !m_servicos->Eof(); m_servicos->Next()) {
            const QString origem = m_servicos->FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString().trimmed();
            // The first row differs from the empty previous origin, so it gets a heading as well.
            // The "-" marks an open group, and data rows leave Controle empty, which is how the
            // other methods tell them from headings.
            if (m_separar && origem != origemAnterior) {
                d.Append();
                d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->SetValue(QStringLiteral("-"));
                d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->SetValue(origem);
                d.FieldByName(campos::TarvoDPPreviaCliente::DescrServicoEscrit)
                    ->SetValue(origem == u"F" ? TextoServicosFixos() : TextoServicosVariaveis());
                d.Post();
            }
            origemAnterior = origem;
            acrescentarLinha(*m_servicos);
        }
        mostrarTotal();
        d.First();
    } catch (...) {
        // The preview is left empty; the error is shown.
        limpar();
        m_total = Decimal(0);
        m_cabecalho = TnCabecalho();
        mostrarTotal();
        throw;
    }
}

// Works only with the cursor on the heading of an open group and returns false otherwise. m_total
// is left alone, so a closed group still counts.
bool TTarvoDPPreviaCliente::FecharGrupo()
{
    TnClientDataSet& d = *m_impressao;
    if (!m_separar || !d.Active() || d.IsEmpty()) return false;
    if (d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->AsString() != u"-") return false;
    const QString origem = d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString();
    d.DisableControls();
    auto reativar = qScopeGuard([&d] { d.EnableControls(); });
    d.Edit();
    d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->SetValue(QStringLiteral("+"));
    d.Post();
    // The deleted rows all stand below the heading, so its record number remains valid for the
    // return.
    const int cabecalho = d.RecNo();
    d.Next();
    // Delete moves the cursor to the following row, so the loop has no Next. It stops at the next
    // heading or another origin.
    while (!d.Eof() && d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString() == origem
           && d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->AsString().isEmpty())
        d.Delete();
    d.SetRecNo(cabecalho);
    return true;
}

// Rebuilds the rows of a closed group from m_servicos, so it needs the query dataset still alive.
// It returns false when the cursor is not on a "+" heading or the source has no row of that
// origin.
bool TTarvoDPPreviaCliente::AbrirGrupo()
{
    TnClientDataSet& d = *m_impressao;
    if (!m_separar || !d.Active() || d.IsEmpty() || !m_servicos) return false;
    if (d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->AsString() != u"+") return false;
    const QString origem = d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString();
    TnClientDataSet& s = *m_servicos;
    // The source is ordered by origin when groups are separated, so the group is one unbroken run:
    // find its first row, then read on until the origin changes.
    s.First();
    while (!s.Eof() && s.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString().trimmed() != origem) s.Next();
    if (s.Eof()) return false;
    d.DisableControls();
    auto reativar = qScopeGuard([&d] { d.EnableControls(); });
    d.Edit();
    d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->SetValue(QStringLiteral("-"));
    d.Post();
    // The rows come back; the total already counts them.
    const Decimal total = m_total;
    for (; !s.Eof() && s.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString().trimmed() == origem; s.Next()) acrescentarLinha(s);
    m_total = total;
    // Appending moved the cursor. Only headings carry "-", so this pair of values leads back to
    // the group just opened.
    d.Locate(QStringLiteral("Controle;Origem"), {QStringLiteral("-"), origem});
    return true;
}

// Shows the registration of the current row's service and carries the outcome back into the
// preview. Headings are ignored. The row's key, factor and old total are read first, as they are
// needed to find the record and later to work out the difference.
void TTarvoDPPreviaCliente::AbrirServico()
{
    TnClientDataSet& d = *m_impressao;
    if (!d.Active() || d.IsEmpty()) return;
    if (!d.FieldByName(campos::TarvoDPPreviaCliente::Controle)->AsString().isEmpty()) return;
    const int posicao = d.RecNo();
    const bool fixo = d.FieldByName(campos::TarvoDPPreviaCliente::Origem)->AsString() == u"F";
    const int escrit = d.FieldByName(campos::TarvoDPPreviaCliente::CodigoEscrit)->AsInteger();
    const int servico = d.FieldByName(campos::TarvoDPPreviaCliente::CodigoServicoEscrit)->AsInteger();
    const QDate data = d.FieldByName(campos::TarvoDPPreviaCliente::DataServ)->AsDate();
    const int seq = d.FieldByName(campos::TarvoDPPreviaCliente::SeqServ)->AsInteger();
    const Decimal fator = d.FieldByName(campos::TarvoDPPreviaCliente::Fator)->AsDecimal();
    const Decimal totalAntes = d.FieldByName(campos::TarvoDPPreviaCliente::ValorTotal)->AsDecimal();
    const QString classe = fixo ? kServicoFixo : kServicoVariavelPrevia;

    // The registration shows that one service, whatever the user's
    // selection holds: the selection comes back as it was.
    TnSelecao& selecao = nDMConexao().Selecao();
    const TnSelecao anterior = selecao;
    // Runs on every way out. The module is destroyed before the selection is put back, and its
    // exceptions are swallowed because one leaving a scope guard's destructor would end the
    // program.
    auto restaurar = qScopeGuard([&] {
        try {
            DestruirDM(classe, kSufixo);
        } catch (...) {
        }
        nDMConexao().Selecao() = anterior;
    });
    // The selection is narrowed to the row's office and loses its date ranges, which could
    // otherwise hide the very record to be shown.
    selecao.SetParam(QStringLiteral("CODIGOESCRIT"), escrit);
    for (const char* n : {"DATASERVVAR_MAIORIGUAL", "DATASERVVAR_MENORIGUAL", "COMPETINICIALVALID_MAIORIGUAL",
                          "COMPETINICIALVALID_MENORIGUAL", "COMPETFINALVALID_MAIORIGUAL", "COMPETFINALVALID_MENORIGUAL"})
        selecao.Remover(QString::fromLatin1(n));

    // The suffix gives this instance its own name, and DestruirDM needs the same suffix to find
    // it.
    auto* dm = CriarDMComo<TnDMClientDataSet>(classe, nullptr, kSufixo);
    if (!dm) throw EnClasseNaoRegistrada(classe);
    const QString alias = dm->nDataSetProvider->AliasTabela().isEmpty() ? dm->nDataSetProvider->NomeTabela()
                                                                        : dm->nDataSetProvider->AliasTabela();
    TnClientDataSet& ds = *dm->nClientDataSet;
    // A fixed service is identified by office, client, service and start of validity; a variable
    // one by its date and also its sequence, since the same service can occur more than once on a
    // day.
    if (fixo) {
        ds.CondicaoExtra = QStringLiteral("%1.CODIGOESCRIT = ? and %1.CODIGOCLIENTE = ? and %1.CODIGOSERVICOESCRIT = ? and "
                                          "%1.COMPETINICIALVALID = ?").arg(alias);
        ds.ValoresCondicaoExtra = {escrit, m_cliente, servico, data};
    } else {
        ds.CondicaoExtra = QStringLiteral("%1.CODIGOESCRIT = ? and %1.CODIGOCLIENTE = ? and %1.CODIGOSERVICOESCRIT = ? and "
                                          "%1.DATASERVVAR = ? and %1.SEQSERVVAR = ?").arg(alias);
        ds.ValoresCondicaoExtra = {escrit, m_cliente, servico, data, seq};
    }
    if (ds.Active()) dm->Refresh();
    else dm->Abrir();
    if (MostrarRegistro) MostrarRegistro(dm);
    else nMostrarFormModal(dm);

    // What the user left.
    if (ds.State() == TnDataSetState::Edit || ds.State() == TnDataSetState::Insert) ds.Cancel();
    bool nulo = false;
    // The service's type may have been changed meanwhile, so the cached one is dropped and read
    // again for the sign.
    m_tipos.remove(servico);
    const Decimal sinal = sinalTipo(servico, &nulo);
    d.SetRecNo(posicao);
    Decimal totalDepois(0);
    // An empty dataset means the record is gone: the preview row goes too, and totalDepois stays
    // 0, so the whole old amount leaves the total.
    if (ds.IsEmpty()) {
        d.Delete();
    } else {
        d.Edit();
        if (fixo) {
            // An edited fee is converted as the row was.
            const Decimal v = (Decimal::fromVariant(ds.FieldByName(campos::SERVICOFIXO::VALORSERVICOFIXO)->Value(), 6) * fator).round(6);
            d.FieldByName(campos::TarvoDPPreviaCliente::ValorUnit)->SetAsDecimal(v);
            d.FieldByName(campos::TarvoDPPreviaCliente::ValorTotal)->SetAsDecimal(v);
            totalDepois = v;
        } else {
            // Copied without the factor, since variable services have currency 0 and are shown
            // unconverted.
            d.FieldByName(campos::TarvoDPPreviaCliente::Qtd)->SetAsDecimal(ds.FieldByName(campos::SERVICOVARIAVEL::QTDADESERVVAR)->AsDecimal());
            d.FieldByName(campos::TarvoDPPreviaCliente::ValorUnit)->SetAsDecimal(ds.FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->AsDecimal());
            totalDepois = ds.FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->AsDecimal();
            d.FieldByName(campos::TarvoDPPreviaCliente::ValorTotal)->SetAsDecimal(totalDepois);
        }
        d.Post();
    }
    // Only the difference is applied: a row going from 120.00 to 150.00 adds 30.00, or takes off
    // 30.00 when the service subtracts.
    if (!nulo) m_total += sinal * (totalDepois - totalAntes);
    mostrarTotal();
    // After the last of 5 rows is deleted, position 5 no longer exists and the cursor goes to row
    // 4. With no rows left it is not moved.
    if (d.RecordCount() > 0) d.SetRecNo(qMin(posicao, d.RecordCount()));
}

void TTarvoDPPreviaCliente::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (!form) return;
    // The hook receives both the form and this module, and runs only when there is a form to set
    // up.
    nExecutarGancho(GanchoFormPreviaCliente, form, this);
}
