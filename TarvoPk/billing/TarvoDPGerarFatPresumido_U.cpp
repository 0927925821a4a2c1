/*
 * Bills variable services of one client and office that have no invoice yet, in two steps: the
 * user marks services, then fills in the invoice panel. The parameter handler keeps FCodigoEscrit
 * and FCodigoCliente and reloads FItens, on which Marcar, Total and gerarNota work. The invoice
 * itself is made by a TTarvoDPGerarNotaFiscal created in DepoisConfigurar and destroyed with this
 * object; gerarNota passes it the marked services through an in-memory dataset, takes back its
 * messages and reloads the list.
 */
#include "TarvoDPGerarFatPresumido_U.h"
#include "TarvoDPGerarNotaFiscal_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "campos/CLIENTE.h"
#include "campos/SERVICOVARIAVEL.h"
#include <QSqlQuery>

// Fields of the selected services (made in gerarNota) beyond those of SERVICOVARIAVEL.
namespace campos::TarvoDPGerarFatPresumido {
const QString NOMECLIENTE = QStringLiteral("NOMECLIENTE");
} // namespace campos::TarvoDPGerarFatPresumido

N_REGISTRAR_CLASSE(TTarvoDPGerarFatPresumido);

namespace {
const QString kGerarNota = QStringLiteral("TTarvoDPGerarNotaFiscal");

// Blank or non-numeric text gives 0, so a cleared parameter turns into code 0 instead of raising
// an error.
int inteiroDe(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

TTarvoDPGerarFatPresumido::~TTarvoDPGerarFatPresumido()
{
    if (FDMGerarNota) {
        // A destructor is noexcept by default, so an exception leaving it would end the program;
        // hence the catch-all. The name and suffix must be the ones used at creation.
        try {
            DestruirDM(kGerarNota, SufixoNota());
        } catch (...) {
        }
    }
}

void TTarvoDPGerarFatPresumido::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    npqPowerParam.OnParamChange = [this](TnParamItem& p) {
        if (p.Nome.compare(QStringLiteral("pCodigoEscrit"), Qt::CaseInsensitive) == 0) {
            // The handler is installed before DepoisConfigurar creates the invoice process, so the
            // pointer may still be null here. Series and starting number are cleared along with
            // the office change, so that those entered for the previous office do not stay in the
            // panel.
            if (FDMGerarNota) {
                FDMGerarNota->Param(QStringLiteral("pCodigoEscrit")).SetAsString(p.GetAsString());
                FDMGerarNota->Param(QStringLiteral("pSerie")).SetValue(QVariant());
                FDMGerarNota->Param(QStringLiteral("pNumeroInicialNota")).SetValue(QVariant());
            }
            FCodigoEscrit = inteiroDe(p.GetAsString());
            if (!p.GetAsString().trimmed().isEmpty()) SelecionarServicoVariavel();
        } else if (p.Nome.compare(QStringLiteral("pCodigoCliente"), Qt::CaseInsensitive) == 0) {
            FCodigoCliente = inteiroDe(p.GetAsString());
            if (!p.GetAsString().trimmed().isEmpty()) SelecionarServicoVariavel();
        }
    };
}

void TTarvoDPGerarFatPresumido::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    FDMGerarNota = CriarDMComo<TTarvoDPGerarNotaFiscal>(kGerarNota, nullptr, SufixoNota());
    if (!FDMGerarNota) throw EnClasseNaoRegistrada(kGerarNota);
    // The invoice panel is built first: its own set-up fills its parameters,
    // which are then set for this use.
    if (form) nExecutarGancho(GanchoFormFatPresumido, *this, form);
    TnpqPowerParam& nota = FDMGerarNota->npqPowerParam;
    // These fields are hidden and also stop being required, since gerarNota blanks them before the
    // run and the user could not fill in a hidden field. The three in the next loop are only
    // hidden; their required flag is left as it was.
    for (const char* n : {"pDataInicial", "pDataFinal", "pGerarValorServicoFixo", "pGerarValoresServicoVariavel",
                          "pHonorarioBalanco", "pHBCodigoServicoEscrit", "pPorcentagem"}) {
        nota.EdVisibleField(QString::fromLatin1(n), false);
        nota.EdRequiredField(QString::fromLatin1(n), false);
    }
    for (const char* n : {"pCliente", "pServico", "pCodigoEscrit"}) nota.EdVisibleField(QString::fromLatin1(n), false);
    nota.Param(QStringLiteral("pSerie")).SetValue(QVariant());
    nota.Param(QStringLiteral("pNumeroInicialNota")).SetValue(QVariant());
    FDMGerarNota->LigarBotaoObserv();
    Param(QStringLiteral("pCodigoCliente")).SetValue(QVariant());
    // The current office is proposed when the external variable holds one; a missing, non-numeric
    // or zero value leaves the parameter empty.
    const int escrit = VarToIntDef(nDMDBXDataModel().ExternalVar(QStringLiteral("gCodigoEscrit")), 0);
    if (escrit != 0) Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString::number(escrit));
    else Param(QStringLiteral("pCodigoEscrit")).SetValue(QVariant());
    if (TnFormProcesso* f = FDMGerarNota->Form()) f->AtualizarParametros();
    SetPagina(Selecao);
}

void TTarvoDPGerarFatPresumido::SelecionarServicoVariavel()
{
    // The list is rebuilt from the database, so earlier marks are lost and indexes held by the
    // caller no longer apply.
    FItens.clear();
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select sv.DATASERVVAR, sv.CODIGOSERVICOESCRIT, sv.SEQSERVVAR, sv.QTDADESERVVAR, sv.VALORUNITSERVVAR, "
                       "sv.VALORTOTALSERVVAR, sv.OBSERVSERVVAR, se.DESCRSERVICOESCRIT, se.TIPOSERVICO "
                       "from SERVICOESCRIT se, SERVICOVARIAVEL sv where se.CODIGOSERVICOESCRIT = sv.CODIGOSERVICOESCRIT "
                       "and sv.CODIGOESCRIT = ? and sv.CODIGOCLIENTE = ? and sv.SERIENS is null and sv.NUMERONS is null "
                       "order by sv.DATASERVVAR, sv.CODIGOSERVICOESCRIT, sv.SEQSERVVAR"),
        {FCodigoEscrit, FCodigoCliente});
    while (q.next()) {
        TnItem i;
        i.CodigoEscrit = FCodigoEscrit;
        i.Data = q.value(0).toDate();
        i.CodigoServicoEscrit = q.value(1).toInt();
        i.Seq = q.value(2).toInt();
        // A service type of zero or less, or a null one, makes the item a deduction. Unit and
        // total values then turn negative while the quantity keeps its sign: 2 x 50,00 is held as
        // -50,00 and -100,00.
        const bool negativo = VarToIntDef(q.value(8), 0) <= 0;
        const Decimal sinal = negativo ? Decimal(-1) : Decimal(1);
        i.Quantidade = Decimal::fromVariant(q.value(3), 2, QStringLiteral("QTDADESERVVAR"));
        i.ValorUnit = Decimal::fromVariant(q.value(4), 2, QStringLiteral("VALORUNITSERVVAR")) * sinal;
        i.ValorTotal = Decimal::fromVariant(q.value(5), 2, QStringLiteral("VALORTOTALSERVVAR")) * sinal;
        i.Observacao = q.value(6).toString();
        // The text starts from the stored total, before the sign is applied, and shows a deduction
        // in parentheses. Service 7 with a total of 100,00 reads "0007", its description, then
        // "(100,00)".
        const QString total = Decimal::fromVariant(q.value(5), 2).toStringBR(2);
        i.Texto = FormatarData(i.Data) + QStringLiteral(" - ") + QStringLiteral("%1").arg(i.CodigoServicoEscrit, 4, 10, QLatin1Char('0')) +
                  u' ' + q.value(7).toString() + QStringLiteral(" - ") + (negativo ? u'(' + total + u')' : total) + u' ' +
                  i.Observacao;
        FItens.append(i);
    }
    // Called after the loop, so the listener sees the complete list, and also when no service was
    // found.
    if (OnListaAlterada) OnListaAlterada();
}

void TTarvoDPGerarFatPresumido::Marcar(int indice, bool marcado)
{
    // An index outside the current list is ignored.
    if (indice >= 0 && indice < FItens.size()) FItens[indice].Marcado = marcado;
}

Decimal TTarvoDPGerarFatPresumido::Total() const
{
    // The sum is signed: marked items of 300,00 and -100,00 give 200,00.
    Decimal t;
    for (const TnItem& i : FItens)
        if (i.Marcado) t = t + i.ValorTotal;
    return t;
}

void TTarvoDPGerarFatPresumido::Executar()
{
    TnDMPowerParam::Executar();
    // Checked on both steps, so unmarking everything on the invoice page leads back to the
    // selection. Marked items that cancel out, such as 100,00 and -100,00, also total zero and get
    // the same message.
    if (Total().isZero()) {
        Msg(ntMsgAviso, MsgSelecione());
        SetPagina(Selecao);
        return;
    }
    // The first run only moves on to the invoice page; the invoice is generated by the next run,
    // started from there.
    if (FPagina == Selecao) {
        SetPagina(GeracaoNotaFiscal);
        return;
    }
    gerarNota();
}

void TTarvoDPGerarFatPresumido::gerarNota()
{
    if (!FDMGerarNota) DepoisConfigurar(nullptr);
    const QString nome = PegarValorCampo(campos::CLIENTE::Tabela, campos::CLIENTE::RAZAOSOCIALCLIENTE,
                                         TnCondicao(QStringLiteral("CODIGOCLIENTE = ?"), {FCodigoCliente}))
                             .toString();
    // The field definitions are built once and kept; each run closes and recreates the dataset
    // before adding its rows. The names must match the constants used with FieldByName below.
    if (!m_selecionados) {
        m_selecionados = std::make_unique<TnClientDataSet>();
        m_selecionados->Name = QStringLiteral("cdsServicosSelecionados");
        auto campo = [&](const char* n, TnFieldType t, int tamanho = 0, int precisao = 0) {
            m_selecionados->AddField(QString::fromLatin1(n), t, tamanho, precisao);
        };
        campo("CODIGOESCRIT", TnFieldType::Integer);
        campo("CODIGOCLIENTE", TnFieldType::Integer);
        campo("CODIGOSERVICOESCRIT", TnFieldType::Integer);
        campo("QTDADESERVVAR", TnFieldType::Decimal, 2, 18);
        campo("VALORUNITSERVVAR", TnFieldType::Decimal, 2, 18);
        campo("VALORTOTALSERVVAR", TnFieldType::Decimal, 2, 18);
        campo("NOMECLIENTE", TnFieldType::String, 50);
        campo("OBSERVSERVVAR", TnFieldType::String, 50);
        campo("DATASERVVAR", TnFieldType::Date);
        campo("SEQSERVVAR", TnFieldType::Integer);
        m_selecionados->LogChanges = false;
    }
    TnClientDataSet& ds = *m_selecionados;
    ds.Close();
    ds.CreateDataSet();
    for (const TnItem& i : FItens) {
        if (!i.Marcado) continue;
        ds.Append();
        ds.FieldByName(campos::SERVICOVARIAVEL::CODIGOESCRIT)->SetValue(i.CodigoEscrit);
        ds.FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->SetValue(FCodigoCliente);
        ds.FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->SetValue(i.CodigoServicoEscrit);
        ds.FieldByName(campos::SERVICOVARIAVEL::QTDADESERVVAR)->SetAsDecimal(i.Quantidade);
        // Amounts are handed over without sign: an item held as -50,00 is written as 50,00. The
        // negative values serve the total on this side.
        ds.FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->SetAsDecimal(i.ValorUnit.abs());
        ds.FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->SetAsDecimal(i.ValorTotal.abs());
        ds.FieldByName(campos::TarvoDPGerarFatPresumido::NOMECLIENTE)->SetValue(nome.left(50));
        if (!i.Observacao.isEmpty()) ds.FieldByName(campos::SERVICOVARIAVEL::OBSERVSERVVAR)->SetValue(i.Observacao);
        ds.FieldByName(campos::SERVICOVARIAVEL::DATASERVVAR)->SetValue(i.Data);
        ds.FieldByName(campos::SERVICOVARIAVEL::SEQSERVVAR)->SetValue(i.Seq);
        ds.Post();
    }
    // The invoice process receives the dataset as a handle in a text parameter, so this object and
    // the dataset must outlive its Executar. Both exits below blank the parameter before the
    // handle object goes out of scope.
    TTarvoHandleDataSet referencia(&ds);
    TTarvoDPGerarNotaFiscal& nota = *FDMGerarNota;
    // Period, service and fee parameters are emptied so that values left in the hidden fields
    // cannot influence this invoice.
    for (const char* n : {"pDataInicial", "pDataFinal", "pGerarValorServicoFixo", "pGerarValoresServicoVariavel",
                          "pHonorarioBalanco", "pHBCodigoServicoEscrit", "pPorcentagem", "pServico"})
        nota.Param(QString::fromLatin1(n)).SetAsString(QString());
    nota.Param(QStringLiteral("pCliente")).SetAsString(QString::number(FCodigoCliente));
    nota.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QString::number(FCodigoEscrit));
    nota.Param(QStringLiteral("pFatPresumido")).SetAsString(referencia.Handle());
    // The invoice generation writes into this list, which it gets back
    // whatever the end of its run.
    nota.LimparMsgLista();
    auto devolver = [&] {
        // Add takes only type and text, so the child messages are assigned separately. Clearing
        // the source afterwards keeps a later run from returning the same messages again.
        for (const TnMensagem& m : nota.MsgTree().Itens()) {
            TnMensagem& novo = MsgTree().Add(m.Tipo, m.Texto);
            novo.Filhos = m.Filhos;
        }
        nota.LimparMsgLista();
    };
    try {
        nota.Executar();
    } catch (...) {
        // Messages are brought back before rethrowing, so those written up to the failure are
        // kept. The rethrow skips the reload and OnNotaGerada, leaving the user's marks in place
        // for another attempt.
        devolver();
        nota.Param(QStringLiteral("pFatPresumido")).SetAsString(QString());
        throw;
    }
    devolver();
    nota.Param(QStringLiteral("pFatPresumido")).SetAsString(QString());
    // The reload drops services that now carry a series and number, and comes before the callback
    // so that the listener finds the list up to date.
    SelecionarServicoVariavel();
    if (OnNotaGerada) OnNotaGerada();
}
