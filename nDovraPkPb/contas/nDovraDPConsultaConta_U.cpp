#include "nDovraDPConsultaConta_U.h"
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "report/nrwRelatorioConsulta.h"
#include "campos/DOVRAACERTO.h"
#include <QSqlQuery>

N_REGISTRAR_CLASSE(TnDovraDPConsultaConta);

namespace {

QDate dataRazao(const QVariant& v)
{
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

} // namespace

TnDovraDPConsultaConta::TnDovraDPConsultaConta() = default;
TnDovraDPConsultaConta::~TnDovraDPConsultaConta() = default;

void TnDovraDPConsultaConta::DataModuleCreate()
{
    TnDMPowerParam::DataModuleCreate();
    m_cds = std::make_unique<TnClientDataSet>();
    m_cds->Name = QStringLiteral("nClientDataSet");
    const auto campo = [this](const char* nome, TnFieldType tipo, const QString& rotulo, int tamanho, bool visivel) {
        TnField* f = m_cds->AddField(QString::fromLatin1(nome), tipo, tamanho, 0);
        f->DisplayLabel = rotulo;
        f->ReadOnly = true;
        f->Visible = visivel;
        return f;
    };
    campo("DATA", TnFieldType::Date, QStringLiteral("Data"), 0, true);
    campo("CODIGOACERTO", TnFieldType::Integer, QStringLiteral("Transação"), 0, true);
    campo("HISTORICO", TnFieldType::String, QStringLiteral("Histórico"), 100, true);
    campo("VALOR", TnFieldType::String, QStringLiteral("Valor"), 20, true);
    campo("SALDO", TnFieldType::String, QStringLiteral("Saldo"), 20, true);
    // The origin's short code shows its name.
    campo("ORIGEM", TnFieldType::String, QStringLiteral("Origem"), 3, true)->Definicao.NomesValores = SiglasOrigemLctoCaixa();
    campo("CONTA", TnFieldType::Integer, QString(), 0, false);
    campo("EHSALDOANTERIOR", TnFieldType::Boolean, QString(), 0, false);
    campo("DATAACERTO", TnFieldType::Date, QString(), 0, false);
    campo("CODIGOESCRIT", TnFieldType::Integer, QString(), 0, false);
    campo("FINALIDADEACERTO", TnFieldType::Integer, QString(), 0, false);
    m_cds->LogChanges = false;
    m_cds->CreateDataSet();
}

void TnDovraDPConsultaConta::DataModuleDestroy()
{
    if (FDMSaldoConta) DestruirDMDefinitivo(FDMSaldoConta);
    FDMSaldoConta = nullptr;
    TnDMPowerParam::DataModuleDestroy();
}

QString TnDovraDPConsultaConta::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscrit") : QString();
}

void TnDovraDPConsultaConta::AntesConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::AntesConfigurar(form);
    Param(QStringLiteral("pCodigoEscrit")).Visible = PegarProduto() == 0;
}

void TnDovraDPConsultaConta::DepoisConfigurar(TnFormProcesso* form)
{
    TnDMPowerParam::DepoisConfigurar(form);
    if (form) nExecutarGancho(GanchoFormConsultaConta, *this, form);
}

TnClientDataSet* TnDovraDPConsultaConta::FindDataSet(const QString& nome)
{
    return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
}

QString TnDovraDPConsultaConta::FormatarSaldo(const Decimal& saldo, int natureza)
{
    if (natureza != 1 && natureza != -1) return saldo.toStringBR(2);
    const bool positivo = !(saldo < Decimal());
    const bool debito = natureza == 1 ? positivo : !positivo;
    return saldo.abs().toStringBR(2) + (debito ? u'D' : u'C');
}

void TnDovraDPConsultaConta::Executar()
{
    TnDMPowerParam::Executar();
    const auto texto = [this](const char* nome) {
        const TnParamItem& p = Param(QString::fromLatin1(nome));
        return p.Tipo == TnTipoParam::Multi ? p.GetAsLista().join(u';').trimmed() : p.GetAsString().trimmed();
    };
    FDataInicial = Param(QStringLiteral("pDataInicial")).GetAsDate();
    FDataFinal = Param(QStringLiteral("pDataFinal")).GetAsDate();
    FOrigemDados = texto("pOrigemDados");
    FCodigoEscrit = texto("pCodigoEscrit");
    FCodigoConta = texto("pContaContabil");
    m_cds->DisableControls();
    while (!m_cds->IsEmpty()) {
        m_cds->First();
        m_cds->Delete();
    }
    m_cds->EnableControls();

    // The balances per account.
    if (!FDMSaldoConta) {
        if (!nClasseRegistrada(nDovraClasseSaldoConta)) throw EnException(MsgRotinaIndisponivel());
        FDMSaldoConta = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(nDovraClasseSaldoConta));
        if (!FDMSaldoConta) throw EnException(MsgRotinaIndisponivel());
    }
    const auto definir = [this](const char* nome, const QVariant& v) {
        FDMSaldoConta->Param(QString::fromLatin1(nome)).SetValue(v);
    };
    definir("pDataInicial", FDataInicial);
    definir("pDataFinal", FDataFinal);
    definir("pGerarSaldoAnterior", QStringLiteral("1"));
    definir("pOrigemLctoCaixa", FOrigemDados);
    definir("pCodigoEscrit", FCodigoEscrit);
    definir("pCodigoConta", FCodigoConta);
    definir("pQuebra", FCodigoEscrit.isEmpty() ? QStringLiteral("1") : QStringLiteral("2"));
    // The balance process reads its parameters in its validation.
    FDMSaldoConta->ValidarDado();
    FDMSaldoConta->Executar();
    TnClientDataSet* contas = FDMSaldoConta->FindDataSet(QStringLiteral("nClientDataSet"));
    if (!contas || contas->IsEmpty()) return;

    // The natures of the chart's first-level groups.
    QHash<QChar, int> naturezas;
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select NATURGRUPO1, NATURGRUPO2, NATURGRUPO3, NATURGRUPO4, NATURGRUPO5, NATURGRUPO6, NATURGRUPO7, NATURGRUPO8, "
            "NATURGRUPO9 from DOVRACFGCONTA order by CODIGOCFGCONTA"));
        if (q.next())
            for (int i = 0; i < 9; ++i) naturezas.insert(QChar(u'1' + i), q.value(i).toInt());
    }

    ConfigurarProgressoParcial(contas->RecordCount(), QStringLiteral("Processando Lançamentos Contábeis... "));
    m_cds->DisableControls();
    const auto linha = [this](const QVariantMap& valores) {
        m_cds->Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) m_cds->FieldByName(it.key())->SetValue(it.value());
        m_cds->Post();
    };
    try {
        for (contas->First(); !contas->Eof(); contas->Next()) {
            IncProgressoParcial();
            const auto c = [contas](const char* nome) { return contas->FieldByName(QString::fromLatin1(nome)); };
            if (c("TipoConta")->AsString().trimmed() == QStringLiteral("S")) continue;
            const int conta = c("CodigoConta")->AsInteger();
            const int escrit = c("CodigoEscrit")->AsInteger();
            linha({{"HISTORICO", QStringLiteral("Conta: %1 - %2").arg(conta).arg(c("DescrConta")->AsString())}});
            Decimal saldo = Decimal::fromVariant(c("SaldoAnterior")->Value(), 2);
            const QString classif = c("ClassifConta")->AsString().trimmed();
            const int natureza = classif.isEmpty() ? 0 : naturezas.value(classif.at(0), 0);
            linha({{"DATA", FDataInicial.addDays(-1)},
                   {"HISTORICO", QStringLiteral("Saldo Anterior...")},
                   {"SALDO", FormatarSaldo(saldo, natureza)},
                   {"CONTA", conta},
                   {"EHSALDOANTERIOR", true}});

            QString sql = QStringLiteral(
                "select C.CODIGOESCRIT, C.CODIGOCAIXA, C.CODIGOCONTA, C.DATACAIXA, C.TIPOMOVCAIXA, C.VALORCAIXA, "
                "C.HISTORICOCAIXA, C.ORIGEMLCTOCAIXA, H.DESCRHISTCTB, A.CODIGOACERTO, F.DATAACERTO, F.FINALIDADEACERTO "
                "from DOVRACAIXA C left join DOVRAHISTORICO H on H.CODIGOHISTCTB = C.CODIGOHISTCTB "
                "left join DOVRAACERTOCX A on A.CODIGOESCRIT = C.CODIGOESCRIT and A.CODIGOCAIXA = C.CODIGOCAIXA "
                "left join DOVRAACERTO F on F.CODIGOESCRIT = A.CODIGOESCRIT and F.CODIGOACERTO = A.CODIGOACERTO "
                "where C.DATACAIXA between ? and ? and C.CODIGOCONTA = ? ");
            QVariantList v{FDataInicial, FDataFinal, conta};
            // An account row of office 0 reads every office's entries.
            if (escrit != 0) {
                sql += QStringLiteral("and C.CODIGOESCRIT = ? ");
                v << escrit;
            }
            if (!FOrigemDados.isEmpty()) {
                const TnCondicao o = FilterInterval(QStringLiteral("C.ORIGEMLCTOCAIXA"), FOrigemDados);
                sql += QStringLiteral("and not ") + o.Sql + u' ';
                v += o.Valores;
            }
            sql += QStringLiteral("order by C.DATACAIXA, C.CODIGOCAIXA");
            QSqlQuery q = nDMConexao().Executar(sql, v);
            while (q.next()) {
                const int mov = q.value(4).toInt();
                const Decimal valor = Decimal::fromVariant(q.value(5), 2);
                saldo += mov == natureza ? valor : -valor;
                QVariantMap l{{"DATA", dataRazao(q.value(3))},
                              {"HISTORICO", MontarHistoricoCaixa(q.value(8).toString(), q.value(6).toString()).left(100)},
                              {"VALOR", valor.toStringBR(2) + (mov == -1 ? u'C' : u'D')},
                              {"SALDO", FormatarSaldo(saldo, natureza)},
                              {"CONTA", q.value(2).toInt()},
                              {"EHSALDOANTERIOR", false},
                              {"ORIGEM", PegarSiglaOrigemLctoCaixa(q.value(7).toInt())},
                              {"CODIGOESCRIT", q.value(0).toInt()}};
                if (!q.value(9).isNull()) {
                    l.insert(QStringLiteral("CODIGOACERTO"), q.value(9).toInt());
                    l.insert(QStringLiteral("DATAACERTO"), dataRazao(q.value(10)));
                    l.insert(QStringLiteral("FINALIDADEACERTO"), q.value(11).toInt());
                }
                linha(l);
            }
        }
    } catch (...) {
        m_cds->First();
        m_cds->EnableControls();
        throw;
    }
    m_cds->First();
    m_cds->EnableControls();
}

void TnDovraDPConsultaConta::AbrirTransacaoLinha()
{
    if (m_cds->IsEmpty()) return;
    const int codigo = m_cds->FieldByName(campos::DOVRAACERTO::CODIGOACERTO)->AsInteger();
    if (codigo == 0) return;
    AbrirTransacaoNaAreaTrabalho(m_cds->FieldByName(campos::DOVRAACERTO::CODIGOESCRIT)->AsInteger(), codigo,
                                 m_cds->FieldByName(campos::DOVRAACERTO::FINALIDADEACERTO)->AsInteger(),
                                 m_cds->FieldByName(campos::DOVRAACERTO::DATAACERTO)->AsDate());
}

bool TnDovraDPConsultaConta::TeclaGrade(int tecla, Qt::KeyboardModifiers modificadores)
{
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && modificadores.testFlag(Qt::ControlModifier)) {
        AbrirTransacaoLinha();
        return true;
    }
    return false;
}

int TnDovraDPConsultaConta::GerarRelatorio(const QString& arquivo)
{
    if (m_cds->IsEmpty()) return 0;
    TnrwRelatorioConsulta r(m_cds.get());
    r.Titulo = QStringLiteral("Razão de Contas Contábeis");
    r.Selecao << QStringLiteral("Período: %1 a %2")
                     .arg(FDataInicial.toString(QStringLiteral("dd/MM/yyyy")), FDataFinal.toString(QStringLiteral("dd/MM/yyyy")));
    if (!FCodigoEscrit.isEmpty()) r.Selecao << QStringLiteral("Escritório: ") + FCodigoEscrit;
    if (!FCodigoConta.isEmpty()) r.Selecao << QStringLiteral("Conta: ") + FCodigoConta;
    if (!FOrigemDados.isEmpty()) r.Selecao << QStringLiteral("Ocultar Origem Lançamento: ") + FOrigemDados;
    const int rec = m_cds->RecNo();
    const int paginas = r.GerarPdf(arquivo);
    if (rec > 0 && rec <= m_cds->RecordCount()) m_cds->SetRecNo(rec);
    return paginas;
}

bool TnDovraDPConsultaConta::LinhaEmNegrito(int linha) const
{
    const int iHist = m_cds->FieldIndex(QStringLiteral("HISTORICO"));
    return linha >= 0 && linha < m_cds->RecordCount() && iHist >= 0 &&
           m_cds->ValorNaLinha(linha, iHist).toString() == QLatin1String("Saldo Anterior...");
}
