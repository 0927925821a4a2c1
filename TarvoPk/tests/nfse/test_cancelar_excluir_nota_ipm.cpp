// Cancelling NFS-e of IPM by files with its desktop program.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// IPM by files with a fake desktop program (a thread answering in its
// output folder): not running, nothing written; two notes, the first
// answered in time and the second not; an answer present before the run
// asks nothing new and does not wait.
TEST_F(CancExcNotaTeste, IpmPorArquivos)
{
    struct Caso {
        const char* nome;
        bool rodando;
        bool respostaAntes;  // the answer of 912 is already there
    };
    // The first case stops before any file is written, the second has one note answered and one
    // timed out, and the third finds its answer waiting.
    const QList<Caso> casos{{"programa parado", false, false}, {"uma respondida", true, false}, {"resposta anterior", true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        // A folder named after the case keeps requests and answers of one pass out of the next.
        const QString base = QDir(m_pasta.path()).filePath(QString::fromUtf8(c.nome));
        const QDir entrada(base + QStringLiteral("/NFSe/IPM/eletron/entrada"));
        const QDir retorno(base + QStringLiteral("/NFSe/IPM/eletron/retorno"));
        // Only the return folder is made here. The input folder is left to the run, so its absence
        // afterwards shows that nothing was written.
        QDir().mkpath(retorno.path());
        QSettings cfg;
        // The test's own executable serves as the program to be found, since it is surely running;
        // the other name matches no process.
        cfg.setValue(QStringLiteral("nfse/ipm/programa"), c.rodando ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                                     : QStringLiteral("nao_ha_tal_programa.exe"));
        // Only the return folder is configured, yet the requests are expected in "entrada" beside
        // it.
        cfg.setValue(QStringLiteral("nfse/servicos/IPM/pastaRetorno"), retorno.path());
        // One second keeps the timeout of the unanswered note short. Five seconds in the last case
        // make a needless wait visible against the 3000 ms limit below.
        cfg.setValue(QStringLiteral("nfse/ipm/esperaSegundos"), c.respostaAntes ? 5 : 1);
        // Declared inside the loop, so the settings are removed at the end of each pass, also when
        // it leaves by continue or by a failed ASSERT.
        const auto limpar = qScopeGuard([] {
            QSettings s;
            s.remove(QStringLiteral("nfse/ipm"));
            s.remove(QStringLiteral("nfse/servicos/IPM"));
        });
        const auto escrever = [](const QString& arq, const QByteArray& texto) {
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        if (c.respostaAntes)
            escrever(retorno.filePath(QStringLiteral("s_Canc-NFSe-912.xml")),
                     "<retorno><mensagem><codigo>ok</codigo></mensagem><numero_nfse>912</numero_nfse>"
                     "<cod_verificador_autenticidade>CV2</cod_verificador_autenticidade></retorno>");
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 4, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"}, {"CONFIGURACOES", ""}});
        // The desktop program takes the request of 913 and answers it.
        std::atomic<bool> fim{false};
        // Stands in for the desktop program: it looks every 10 ms for the request of 913, takes it
        // away, writes the answer and ends. It ignores 912, so that note runs into the timeout.
        // The thread works on entrada, retorno and fim by reference.
        std::thread ipm([&] {
            const QString pedido = entrada.filePath(QStringLiteral("Canc-NFSe-913.xml"));
            while (!fim) {
                if (QFile::exists(pedido)) {
                    QFile::remove(pedido);
                    QFile f(retorno.filePath(QStringLiteral("s_Canc-NFSe-913.xml")));
                    if (f.open(QIODevice::WriteOnly))
                        f.write("<retorno><mensagem><codigo>ok</codigo></mensagem><numero_nfse>913</numero_nfse>"
                                "<cod_verificador_autenticidade>CV9</cod_verificador_autenticidade></retorno>");
                    return;
                }
                QThread::msleep(10);
            }
        });
        QElapsedTimer relogio;
        // Started after the thread, so the time measured is that of the run alone.
        relogio.start();
        // With the answer already there only note 12 is run; otherwise both notes are, 13 first.
        if (c.respostaAntes) {
            ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        } else {
            ASSERT_TRUE(Rodar(3, 12, 13));
        }
        const qint64 ms = relogio.elapsed();
        // In two of the three cases no request for 913 appears, and the thread would poll forever;
        // the flag lets it leave the loop so that join returns.
        fim = true;
        ipm.join();
        const QStringList l = Linhas();
        const QString naoProcessada = QStringLiteral("1|Solicitação de cancelamento da NFSe nº 912 ainda não foi processada pelo sistema "
                                                     "da prefeitura. Tente novamente mais tarde.");
        if (!c.rodando) {
            EXPECT_TRUE(l.contains(QStringLiteral("0|Para realizar o cancelamento das NFSe, você deve executar e logar no sistema Eletron.")))
                << l.join(u'\n').toStdString();
            // Neither the input folder nor the copy of the request may exist: the check for the
            // program comes before any writing.
            EXPECT_FALSE(entrada.exists());
            EXPECT_FALSE(QFile::exists(QDir(m_pasta.path()).filePath(QStringLiteral("IPM_Canc-NFSe-913.xml"))));
            continue;
        }
        if (c.respostaAntes) {
            // Well under the five seconds configured, so the answer was used without waiting for
            // the timeout.
            EXPECT_LT(ms, 3000);
            EXPECT_FALSE(QFile::exists(entrada.filePath(QStringLiteral("Canc-NFSe-912.xml"))));
            EXPECT_TRUE(l.contains(QStringLiteral("5|NFSe nº 912 (RPS \"    1 000012\") foi cancelado pelo sistema da prefeitura com sucesso.")))
                << l.join(u'\n').toStdString();
            // CV2 appears only in the file written before the run, so that file is where the code
            // came from.
            EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(),
                      QStringLiteral("CV2"));
            continue;
        }
        // The copy of the request, in ISO-8859-1 as it declares.
        QFile copia(QDir(m_pasta.path()).filePath(QStringLiteral("IPM_Canc-NFSe-913.xml")));
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        // Compared as bytes, so the declaration, the lack of line breaks and the element order
        // count. The copy is used because the thread has already removed the original from the
        // input folder.
        EXPECT_EQ(copia.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><nfse><nf><numero>913</numero>"
                                              "<situacao>C</situacao></nf><prestador><cpfcnpj>11222333000181</cpfcnpj></prestador></nfse>"));
        const QString copiaResposta = QDir(m_pasta.path()).filePath(QStringLiteral("IPM_s_Canc-NFSe-913.xml"));
        // The answered note comes first with the path of its saved answer, then the warning for
        // 912, which is not an error and asks for a later try.
        const QStringList esperadas{QStringLiteral("5|NFSe nº 913 (RPS \"    1 000013\") foi cancelado pelo sistema da prefeitura com sucesso."),
                                    QStringLiteral(">4|Para mais informações consulte o arquivo ") + copiaResposta, naoProcessada};
        const int k = l.indexOf(esperadas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
        // Once handled, the answer is gone from the return folder and remains only as the copy
        // with the IPM_ prefix.
        EXPECT_FALSE(QFile::exists(retorno.filePath(QStringLiteral("s_Canc-NFSe-913.xml"))));
        EXPECT_TRUE(QFile::exists(copiaResposta));
        // The unanswered request stays in the input folder, where the desktop program can still
        // take it.
        EXPECT_TRUE(QFile::exists(entrada.filePath(QStringLiteral("Canc-NFSe-912.xml"))));
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
        EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(),
                  QStringLiteral("CV9"));
        // Checked with isNull, which is stricter than comparing with an empty string: a note that
        // timed out must have its status untouched.
        EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    }
}
